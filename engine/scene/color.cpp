/*
 * Reads a colour from a hex string or a number array and writes it back as four numbers. Both
 * forms fill a local array that starts at 1, so a missing alpha means opaque. The output is
 * assigned only after every part has passed, so a failed read leaves it as it was.
 */
#include "engine/scene/color.hpp"

namespace engine {

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

void FieldTraits<Color>::read(const json::Value& v, Color& out, LoadContext&) {
    if (v.isString()) {
        const std::string& s = v.asString();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float parts[4] = {1, 1, 1, 1};
            bool ok = true;
            // Each pass takes two digits: size 7 gives i = 0..2 and size 9 gives i = 0..3, so s[2
            // + i * 2] stays in range. "80" becomes 128 / 255, about 0.502.
            for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                int hi = hexDigit(s[1 + i * 2]), lo = hexDigit(s[2 + i * 2]);
                if (hi < 0 || lo < 0) ok = false;
                else parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                out = {parts[0], parts[1], parts[2], parts[3]};
                return;
            }
        }
        throw FieldError("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + s + "\"");
    }
    if (!v.isArray() || (v.size() != 3 && v.size() != 4))
        throw FieldError("expected a colour [r, g, b] or [r, g, b, a], found " +
                         (v.isArray() ? std::to_string(v.size()) + " elements" : std::string(json::typeName(v.type()))));
    float parts[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < v.size(); ++i) {
        const json::Value& e = v.asArray()[i];
        // The range test is negated so that NaN, which fails any comparison, is refused too.
        if (!e.isNumber() || !(e.asNumber() >= 0 && e.asNumber() <= 1))
            throw FieldError("colour element " + std::to_string(i) + " must be a number from 0 to 1");
        parts[i] = static_cast<float>(e.asNumber());
    }
    out = {parts[0], parts[1], parts[2], parts[3]};
}

json::Value FieldTraits<Color>::write(Color c) { return json::Value(json::Value::Array{c.r, c.g, c.b, c.a}); }

}  // namespace engine
