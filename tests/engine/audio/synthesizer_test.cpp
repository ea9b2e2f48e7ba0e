/*
 * Checks the path from JSON recipe text through SoundRecipe to rendered float samples, and judges
 * the result by measuring it rather than by comparing it with stored audio. Small helpers parse
 * and render a recipe, while others measure peak, spectrum and pitch; the tests hold these
 * measurements against bounds or against another render. Faulty recipes are recognised by the
 * start of their error message, both straight from the parser and through the asset loader. The
 * last test measures the sounds in the game's content directory, so a changed content file can
 * fail it as well as changed code. The tests share only constants and stateless helpers.
 */
#include "engine/audio/synthesizer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/wave_writer.hpp"
#include "engine/core/json.hpp"
#include "engine/scene/assets.hpp"
#include "engine/scene/world.hpp"
#include "tests/support/files.hpp"
#include "tests/support/scenes.hpp"

namespace {

using engine::SoundRecipe;
using engine::Synthesizer;

// Half of this, 11025 Hz, is the highest frequency a render can hold. The top band of signature()
// begins near 12100 Hz, so at this rate it keeps its starting value.
constexpr int kRate = 22050;

// The length given here is the clip's, and layers have to fit in it: one that starts at 0.5 and
// lasts 0.6 is refused in a clip of 1 second. A bad recipe throws std::invalid_argument, which the
// table of mistakes below relies on.
SoundRecipe recipe(const std::string& text, float seconds = 1) {
    return SoundRecipe::fromJson(engine::json::parse(text), seconds);
}

// Parse and render get the same length, so the layers that were accepted fit the clip that is
// made. The fixed default seed keeps noise the same from run to run.
std::vector<float> render(const std::string& text, float seconds = 1, std::uint64_t seed = 1) {
    return Synthesizer::render(recipe(text, seconds), seconds, kRate, seed);
}

// Looks at both sides of zero, and gives 0 for an empty vector.
float peakOf(const std::vector<float>& s) {
    float p = 0;
    for (float x : s) p = std::max(p, std::abs(x));
    return p;
}

// ---- a small spectrum, enough to tell sounds apart ----

void fft(std::vector<std::complex<double>>& a) {
    // Transforms in place and needs a size that is a power of two. The result is not divided by n;
    // the callers weigh bins against one another, so the common factor drops out.
    const std::size_t n = a.size();
    // Puts the input in bit-reversed order. j is i with its bits mirrored, kept up to date by
    // adding one at the top bit and carrying downwards. Swapping only when i < j exchanges a pair
    // once instead of twice: for n = 8, 1 swaps with 4 and 3 with 6, while 0, 2, 5 and 7 stay put.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Joins neighbouring transforms of half the length into one of length len, which takes 10
    // passes for 1024 points. This works only on the reordered input from the loop above.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double ang = -2 * 3.14159265358979323846 / static_cast<double>(len);
        const std::complex<double> w(std::cos(ang), std::sin(ang));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> wn(1);
            for (std::size_t k = 0; k < len / 2; ++k) {
                // Both values are taken before either slot is written, because the sum and the
                // difference go back into the same two places.
                const auto u = a[i + k], v = a[i + k + len / 2] * wn;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wn *= w;
            }
        }
    }
}

// At 22050 Hz a window lasts about 46 ms and its bins lie about 21.5 Hz apart. A new value must
// still suit fft().
constexpr std::size_t kWindow = 1024;
constexpr int kBands = 20;     // log-spaced, 60 Hz to 16 kHz
constexpr int kSegments = 4;   // quarters of the clip

// Energy per band and quarter in dB below the loudest cell (floored at -60): the sound's
// shape in time and frequency, whatever its level.
std::vector<double> signature(const std::vector<float>& s, int rate) {
    // The tiny starting energy keeps the logarithm finite for a cell that no bin falls into; such
    // a cell stands at -120 dB before the loudest is taken off.
    std::vector<double> cells(kBands * kSegments, 1e-12);
    // Windows overlap by half. The start == 0 arm lets a clip shorter than one window be measured
    // once, with zeros after its end.
    for (std::size_t start = 0; start + kWindow <= s.size() || start == 0; start += kWindow / 2) {
        std::vector<std::complex<double>> a(kWindow);
        for (std::size_t i = 0; i < kWindow; ++i) {
            // The Hann curve fades the window out at its edges, so a tone cut off in mid-cycle
            // does not spill into distant bands. The overlap makes up for the fade: samples at the
            // edge of one window lie in the middle of the next.
            const double hann = 0.5 - 0.5 * std::cos(2 * 3.14159265358979323846 * static_cast<double>(i) / kWindow);
            a[i] = start + i < s.size() ? s[start + i] * hann : 0.0;
        }
        fft(a);
        // A window belongs to the quarter it starts in. With 22050 samples, a start of 5120 gives
        // 20480 / 22050, quarter 0, and the next start, 5632, gives 22528 / 22050, quarter 1. The
        // inner max avoids dividing by zero for an empty clip.
        const int seg = std::min(kSegments - 1, static_cast<int>(kSegments * start / std::max<std::size_t>(1, s.size())));
        for (std::size_t k = 1; k < kWindow / 2; ++k) {
            const double f = static_cast<double>(k) * rate / kWindow;
            // These limits also keep the band index below within 0..19: 60 Hz gives exactly 0, and
            // 16000 Hz would give 20, one past the last band.
            if (f < 60 || f >= 16000) continue;
            // Equal ratios of frequency take up equal numbers of bands. 1000 Hz gives 20 *
            // ln(16.67) / ln(266.7), about 10.07, so band 10.
            const int band = static_cast<int>(kBands * std::log(f / 60) / std::log(16000.0 / 60));
            // std::norm is the squared magnitude, so cells add up energy, which is why the
            // conversion to dB below multiplies by 10 and not 20.
            cells[static_cast<std::size_t>(seg * kBands + band)] += std::norm(a[k]);
        }
        if (start + kWindow >= s.size()) break;
    }
    double top = 0;
    for (double& c : cells) top = std::max(top, c = 10 * std::log10(c));
    // Cells more than 60 dB down count as equal, so differences between near-silent parts do not
    // swamp distance().
    for (double& c : cells) c = std::max(-60.0, c - top);
    return cells;
}

// Root mean square of the differences, in dB. Both vectors must have the same length, as only the
// first one's size is looked at. If 20 of the 80 cells differ by 4 dB and the rest agree, the
// result is sqrt(20 * 16 / 80) = 2.
double distance(const std::vector<double>& a, const std::vector<double>& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum / static_cast<double>(a.size()));
}

// Frequency-weighted mean of the spectrum, Hz.
double centroid(const std::vector<float>& s, int rate) {
    double num = 0, den = 0;
    // Whole windows side by side, with no fade. Samples left over at the end are not measured, and
    // a clip shorter than one window gives 0.
    for (std::size_t start = 0; start + kWindow <= s.size(); start += kWindow) {
        std::vector<std::complex<double>> a(s.begin() + static_cast<std::ptrdiff_t>(start),
                                            s.begin() + static_cast<std::ptrdiff_t>(start + kWindow));
        fft(a);
        // Bin 0 is the constant offset: it would add to den and nothing to num, and so pull the
        // mean down.
        for (std::size_t k = 1; k < kWindow / 2; ++k) {
            num += std::norm(a[k]) * static_cast<double>(k) * rate / kWindow;
            den += std::norm(a[k]);
        }
    }
    // Digital silence has no energy to divide by and is reported as 0 Hz.
    return den > 0 ? num / den : 0;
}

// ---- recipes ----

TEST(SoundRecipes, EveryMistakeNamesItsKeyAndWhatWasFound) {
    struct Case {
        const char* text;
        // Only the start of the expected message, so a case may leave off its tail, as the one
        // that stops at "ends at 1.1" does.
        const char* message;
    };
    // The cases with key "H", scale "blues" and tempo 400 have an empty track list too. They
    // expect the complaint about the key, scale or tempo, and so also fix the order in which
    // mistakes are reported.
    const Case cases[] = {
        {R"([])", "recipe must be an object, found array"},
        {R"({})", "recipe.layers is missing"},
        {R"({"layers": {}})", "recipe.layers must be an array, found object"},
        {R"({"layers": []})", "recipe.layers must hold 1 to 16 layers, found 0"},
        {R"({"layers": [{"wave": "sine", "length": 1}], "echo": 1})", "recipe has an unknown key \"echo\""},
        {R"({"layers": [{"length": 1}]})", "recipe.layers[0].wave is missing: one of sine, square, saw, triangle, noise"},
        {R"({"layers": [{"wave": "sin", "length": 1}]})",
         "recipe.layers[0].wave must be one of sine, square, saw, triangle, noise, found \"sin\""},
        {R"({"layers": [{"wave": "sine"}]})", "recipe.layers[0].length is missing"},
        {R"({"layers": [{"wave": "sine", "length": 0}]})", "recipe.layers[0].length must be above 0, found 0"},
        {R"({"layers": [{"wave": "sine", "length": "1"}]})", "recipe.layers[0].length must be a number, found string"},
        {R"({"layers": [{"wave": "sine", "length": 0.6, "start": 0.5}]})",
         "recipe.layers[0] ends at 1.1"},
        {R"({"layers": [{"wave": "sine", "length": 1}, {"wave": "saw", "length": 1, "freq": [100]}]})",
         "recipe.layers[1].freq must be a number or [from, to], found an array of 1"},
        {R"({"layers": [{"wave": "sine", "length": 1, "freq": [100, 0]}]})",
         "recipe.layers[0].freq[1] must be within 1..20000, found 0"},
        {R"({"layers": [{"wave": "sine", "length": 1, "gain": -1}]})", "recipe.layers[0].gain must be within 0..4, found -1"},
        {R"({"layers": [{"wave": "sine", "length": 1, "env": {"attack": 0.5, "decay": 0.4, "release": 0.2}}]})",
         "recipe.layers[0].env takes longer than the layer's"},
        {R"({"layers": [{"wave": "sine", "length": 1, "env": {"sustain": 2}}]})",
         "recipe.layers[0].env.sustain must be within 0..1, found 2"},
        {R"({"layers": [{"wave": "sine", "length": 1, "env": {"hold": 2}}]})",
         "recipe.layers[0].env has an unknown key \"hold\""},
        {R"({"layers": [{"wave": "noise", "length": 1, "filter": {"kind": "notch", "cutoff": 100}}]})",
         "recipe.layers[0].filter.kind must be one of lowpass, highpass, bandpass, found \"notch\""},
        {R"({"layers": [{"wave": "noise", "length": 1, "filter": {"kind": "lowpass"}}]})",
         "recipe.layers[0].filter.cutoff is missing"},
        {R"({"layers": [{"wave": "noise", "length": 1, "filter": {"kind": "lowpass", "cutoff": 100, "q": 0}}]})",
         "recipe.layers[0].filter.q must be within 0.3..20, found 0"},
        {R"({"layers": [{"wave": "sine", "length": 1, "fm": {"index": 2}}]})", "recipe.layers[0].fm.ratio is missing"},
        {R"({"layers": [{"wave": "sine", "length": 1, "drive": 100}]})", "recipe.layers[0].drive must be within 0..50, found 100"},
        {R"({"layers": [{"wave": "sine", "length": 1}], "peak": 1.5})", "recipe.peak must be within 0.05..1, found 1.5"},
        {R"({"layers": [{"wave": "sine", "length": 1}], "vary": {"pitch": 0.9}})",
         "recipe.vary.pitch must be within 0..0.5, found 0.9"},
        {R"({"layers": [{"wave": "sine", "length": 1}], "delay": {"feedback": 0.5}})", "recipe.delay.time is missing"},
        {R"({"layers": [{"wave": "sine", "length": 1}], "delay": {"time": 0.1, "feedback": 1}})",
         "recipe.delay.feedback must be within 0..0.95, found 1"},
        {R"({"layers": [{"wave": "sine", "length": 1}], "reverb": {"mix": "wet"}})", "recipe.reverb.mix must be a number, found string"},
        // music
        {R"({"layers": [{"wave": "sine", "length": 1}], "music": {}})", "recipe has both \"layers\" and \"music\""},
        {R"({"music": {"key": "H", "scale": "minor", "tracks": []}})",
         "recipe.music.key must be one of C, C#, D, Eb, E, F, F#, G, Ab, A, Bb, B, found \"H\""},
        {R"({"music": {"key": "A", "scale": "blues", "tracks": []}})", "recipe.music.scale must be one of major, minor, pentatonic, dorian"},
        {R"({"music": {"key": "A", "scale": "minor", "tracks": []}})", "recipe.music.tracks must be an array of 1 to 12 tracks"},
        {R"({"music": {"key": "A", "scale": "minor", "tempo": 400, "tracks": []}})", "recipe.music.tempo must be within 40..240, found 400"},
        {R"({"music": {"key": "A", "scale": "minor", "tracks": [{"notes": "0"}]}})", "recipe.music.tracks[0].instrument is missing"},
        {R"({"music": {"key": "A", "scale": "minor", "tracks": [{"instrument": {"wave": "saw", "length": 1}, "notes": "0"}]}})",
         "recipe.music.tracks[0].instrument has an unknown key \"length\""},
        {R"({"music": {"key": "A", "scale": "minor", "tracks": [{"instrument": {"wave": "saw"}, "notes": "0 y 2"}]}})",
         "recipe.music.tracks[0].notes has \"y\": a note is a degree -28..28, x, . or -"},
        {R"({"music": {"key": "A", "scale": "minor", "tracks": [{"instrument": {"wave": "saw"}, "notes": " | "}]}})",
         "recipe.music.tracks[0].notes has no notes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            // Coming back from this call means the faulty recipe was accepted. Only
            // std::invalid_argument is caught, so an exception of another type leaves the loop and
            // fails the test.
            recipe(c.text);
            ADD_FAILURE() << "read";
        } catch (const std::invalid_argument& e) {
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a starts-with test.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

// Loads through the asset store from a real file, because there the mistake arrives as a LoadError
// with the file's path in front of the recipe's own message.
TEST(SoundRecipes, AClipFileWithARecipeIsMadeAndOneWithBothOrNeitherIsRefused) {
    const testsupport::TempDir content{"gatefall-recipes"};
    std::filesystem::create_directories(content.path() / "sounds");
    struct Case {
        const char* text;
        const char* message;  // "" when it loads
    };
    // In the last case the layer ends at 0.2 + 0.4 = 0.6, past the clip's own length of 0.5, which
    // shows that the file's length is the one the recipe is checked against.
    const Case cases[] = {
        {R"({"length": 0.5, "recipe": {"layers": [{"wave": "noise", "length": 0.5}]}})", ""},
        {R"({"length": 0.5, "recipe": {"layers": [{"wave": "noise", "length": 0.5}]}, "file": "audio/a.ogg"})",
         "sounds/c.json: \"file\" and \"recipe\" are both given"},
        {R"({"length": 0.5})", "sounds/c.json: \"file\" is missing, and so is \"recipe\""},
        {R"({"length": 0.5, "recipe": {"layers": [{"wave": "noise", "start": 0.2, "length": 0.4}]}})",
         "sounds/c.json: recipe.layers[0] ends at 0.6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        testsupport::writeFile(content.path() / "sounds/c.json", c.text);
        // The cases rewrite the same file, so each has a new world; nothing loaded earlier under
        // the name "c" can stand in for the text just written.
        engine::World world;
        world.setContentDir(content.path());
        try {
            auto clip = world.assets().get<engine::AudioClip>("c");
            // Reached only after a successful load, so a case that expects a message fails here.
            // The first check in the catch block does the reverse for a case that should load.
            EXPECT_STREQ(c.message, "");
            ASSERT_NE(clip->recipe(), nullptr);
            EXPECT_EQ(clip->file(), "");
        } catch (const engine::LoadError& e) {
            EXPECT_NE(std::string(c.message), "");
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

// ---- what the synthesiser makes ----

TEST(Synthesizer, TheSameSeedGivesTheSameSamplesAndAnotherSeedOtherNoise) {
    const std::string noisy = R"({"layers": [{"wave": "noise", "length": 0.5, "filter": {"kind": "bandpass", "cutoff": [500, 4000]}},
                                             {"wave": "saw", "length": 0.4, "freq": [200, 90], "fm": {"ratio": 1.5, "index": 2}}],
                                  "reverb": {"size": 0.6, "mix": 0.3}})";
    // Samples are compared exactly, without a tolerance, so noise that came from anything but the
    // seed would show up here.
    EXPECT_EQ(render(noisy, 0.5, 7), render(noisy, 0.5, 7));
    EXPECT_NE(render(noisy, 0.5, 7), render(noisy, 0.5, 8));
    // Without noise, the seed has nothing to choose.
    const std::string tonal = R"({"layers": [{"wave": "triangle", "length": 0.5, "freq": 300}]})";
    EXPECT_EQ(render(tonal, 0.5, 7), render(tonal, 0.5, 8));
}

TEST(Synthesizer, EverySoundStartsAndEndsAtSilenceAndPeaksAtItsRecipesPeak) {
    // Each rings past the clip's end or starts at full level, which the clip's edges must tame.
    const char* cases[] = {
        R"({"layers": [{"wave": "square", "length": 1, "freq": 100}]})",
        R"({"peak": 0.3, "layers": [{"wave": "noise", "length": 1, "gain": 4, "drive": 20}]})",
        R"({"layers": [{"wave": "saw", "length": 0.2, "start": 0.8, "freq": 80}], "delay": {"time": 0.05, "feedback": 0.9, "mix": 1}})",
        R"({"layers": [{"wave": "sine", "length": 0.5, "start": 0.5}], "reverb": {"size": 1, "mix": 1}})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // Parsed here and not through render(), because the expected peak is read from the recipe:
        // 0.3 where the text gives it, the parser's default elsewhere.
        const SoundRecipe r = recipe(text);
        const std::vector<float> s = Synthesizer::render(r, 1, kRate, 1);
        // Asserted before front() and back() are used, since both are undefined on an empty
        // vector.
        ASSERT_EQ(s.size(), static_cast<std::size_t>(kRate));
        // Exactly zero, not nearly: a clip that begins or ends away from zero is heard as a click.
        EXPECT_EQ(s.front(), 0.0f);
        EXPECT_EQ(s.back(), 0.0f);
        EXPECT_NEAR(peakOf(s), r.peak, 1e-4);
    }
}

TEST(Synthesizer, FiltersSweepsAndModulationMoveTheSpectrumWhereTheRecipeSays) {
    struct Case {
        const char* what;
        const char* low;   // the recipe whose spectrum should sit lower
        const char* high;  // and the one that should sit higher
    };
    const Case cases[] = {
        {"low-pass against high-pass noise",
         R"({"layers": [{"wave": "noise", "length": 1, "filter": {"kind": "lowpass", "cutoff": 500}}]})",
         R"({"layers": [{"wave": "noise", "length": 1, "filter": {"kind": "highpass", "cutoff": 5000}}]})"},
        {"a band-pass swept up against one swept down, first half",
         R"({"layers": [{"wave": "noise", "length": 1, "filter": {"kind": "bandpass", "cutoff": [300, 6000], "q": 3}}]})",
         R"({"layers": [{"wave": "noise", "length": 1, "filter": {"kind": "bandpass", "cutoff": [6000, 300], "q": 3}}]})"},
        {"a pitch falling against one rising, first half",
         R"({"layers": [{"wave": "sine", "length": 1, "freq": [200, 2000]}]})",
         R"({"layers": [{"wave": "sine", "length": 1, "freq": [2000, 200]}]})"},
        {"a sine against the same sine under FM",
         R"({"layers": [{"wave": "sine", "length": 1, "freq": 400}]})",
         R"({"layers": [{"wave": "sine", "length": 1, "freq": 400, "fm": {"ratio": 3.5, "index": 4}}]})"},
        {"a sine against the same sine driven hard",
         R"({"layers": [{"wave": "sine", "length": 1, "freq": 400}]})",
         R"({"layers": [{"wave": "sine", "length": 1, "freq": 400, "drive": 30}]})"},
        {"a triangle against a saw",
         R"({"layers": [{"wave": "triangle", "length": 1, "freq": 300}]})",
         R"({"layers": [{"wave": "saw", "length": 1, "freq": 300}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> low = render(c.low), high = render(c.high);
        // Only the first half is measured. A sweep up and the same sweep down pass through the
        // same frequencies, so over the whole clip their centroids would hardly differ.
        low.resize(low.size() / 2);
        high.resize(high.size() / 2);
        // The factor keeps a slight shift from passing: a low centroid of 400 Hz needs a high one
        // above 600 Hz.
        EXPECT_LT(centroid(low, kRate) * 1.5, centroid(high, kRate));
    }
}

// Cycles a second, counted by the upward zero crossings of a steady tone.
double pitchOf(const std::vector<float>& s, int rate) {
    int ups = 0;
    // The comparison adds 1 when the wave goes from below zero to zero or above. A sample of
    // exactly 0 counts as the upper side only, so a crossing that lands on it is not counted
    // twice.
    for (std::size_t i = 1; i < s.size(); ++i) ups += s[i - 1] < 0 && s[i] >= 0;
    return ups * static_cast<double>(rate) / static_cast<double>(s.size());
}

TEST(Synthesizer, MusicIsOnePassOfItsLoopWithEachNoteADegreeOfItsScaleFromItsKey) {
    EXPECT_EQ(render(R"({"music": {"tempo": 120, "key": "A", "scale": "minor", "bars": 2, "tracks": [
                          {"instrument": {"wave": "sine"}, "notes": "0"}]}})", 60).size(),
              static_cast<std::size_t>(4 * kRate))  // 8 beats at 120: 4 s of a 60 s clip
        << "one pass of the loop";
    struct Case {
        const char* key;
        const char* scale;
        const char* note;
        int octave;
        double hz;
    };
    // Degrees count scale steps from the key, starting at 0. Degree 5 of D dorian is B, nine
    // semitones above the D at 293.66 Hz: 293.66 * 2^(9/12) = 493.88.
    const Case cases[] = {
        {"A", "minor", "0", 4, 440},       {"A", "minor", "2", 4, 523.25},  // a minor third up
        {"A", "major", "2", 4, 554.37},    {"A", "minor", "-1", 4, 392},    // the scale's top, an octave down
        {"C", "pentatonic", "5", 3, 261.63},  // past the scale: the next octave's root
        {"D", "dorian", "5", 4, 493.88},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.scale + " " + c.note);
        // At tempo 60 a bar of four beats lasts 4 s and a step of 4 fills it, so the clip is one
        // note throughout and pitchOf() has a steady tone to count.
        const std::string text = std::string(R"({"music": {"tempo": 60, "bars": 1, "key": ")") + c.key + R"(", "scale": ")" +
                                 c.scale + R"(", "tracks": [{"instrument": {"wave": "sine"}, "step": 4, "octave": )" +
                                 std::to_string(c.octave) + R"(, "notes": ")" + c.note + R"("}]}})";
        const std::vector<float> s = render(text, 4);
        // Over 4 s one crossing is worth 0.25 Hz, so the tolerance forgives about six lost at the
        // edges. It is still far too narrow for a wrong note: the closest semitone to 261.63 Hz is
        // more than 14 Hz away.
        EXPECT_NEAR(pitchOf(s, kRate), c.hz, 1.5);
    }
    // Rests are silent and a held note sounds on through its holds.
    const std::vector<float> s = render(R"({"music": {"tempo": 60, "bars": 1, "key": "A", "scale": "minor", "tracks": [
                                          {"instrument": {"wave": "sine"}, "step": 1, "notes": ". 0 - ."}]}})", 4);
    auto loudness = [&](double from, double to) {
        return peakOf(std::vector<float>(s.begin() + static_cast<std::ptrdiff_t>(from * kRate),
                                         s.begin() + static_cast<std::ptrdiff_t>(to * kRate)));
    };
    // The ranges stay 50 ms clear of the step boundaries, which leaves room for fades at a note's
    // edges. The rests must be exactly 0, so the note's tail has to be over within 50 ms of the
    // last step's start.
    EXPECT_EQ(loudness(0.05, 0.95), 0);
    EXPECT_GT(loudness(1.05, 1.95), 0.5);
    EXPECT_GT(loudness(2.05, 2.95), 0.5);
    EXPECT_EQ(loudness(3.05, 3.95), 0);
}

TEST(Synthesizer, AnEnvelopeShapesTheLayerOverItsLength) {
    // The stages follow one another: attack until 0.2 s, decay until 0.4, the sustain level until
    // 0.8, and release until the layer ends at 1.
    const std::vector<float> s = render(
        R"({"layers": [{"wave": "sine", "length": 1, "freq": 1000, "env": {"attack": 0.2, "decay": 0.2, "sustain": 0.25, "release": 0.2}}]})");
    // At 1000 Hz the 20 ms hold about twenty cycles, so the loudest sample lies close to the
    // envelope instead of at a chance point of the wave.
    auto levelAt = [&](double t) {  // the loudest sample of the 20 ms around t
        const auto from = static_cast<std::size_t>((t - 0.01) * kRate), to = static_cast<std::size_t>((t + 0.01) * kRate);
        return peakOf(std::vector<float>(s.begin() + static_cast<std::ptrdiff_t>(from), s.begin() + static_cast<std::ptrdiff_t>(to)));
    };
    // Levels are taken relative to the clip's peak, because rendering scales the whole clip to the
    // peak its recipe asks for.
    const float top = peakOf(s);
    // On a straight ramp the window's late edge, 0.11 s, has already reached 0.55, which the
    // tolerance must cover.
    EXPECT_NEAR(levelAt(0.1) / top, 0.5, 0.06);    // half way up the attack
    EXPECT_NEAR(levelAt(0.2) / top, 1.0, 0.06);    // its peak
    EXPECT_NEAR(levelAt(0.6) / top, 0.25, 0.03);   // held at the sustain
    EXPECT_LT(levelAt(0.95) / top, 0.05);          // nearly gone at the end of the release
}

TEST(Synthesizer, APlaysVariationStaysWithinTheRecipesBoundsAndFollowsItsSeed) {
    const SoundRecipe r = recipe(R"({"layers": [{"wave": "sine", "length": 1}], "vary": {"pitch": 0.05, "volume": 0.2}})");
    // Both start beyond the wrong end of the allowed range, so the first seed replaces them.
    float lowest = 2, highest = 0;
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
        const Synthesizer::Variation v = Synthesizer::vary(r, seed);
        // Pitch moves either way, so 0.05 allows 0.95 to 1.05. Volume is only ever lowered, so 0.2
        // allows 0.8 to 1.
        EXPECT_GE(v.pitch, 0.95f);
        EXPECT_LE(v.pitch, 1.05f);
        EXPECT_GE(v.volume, 0.8f);
        EXPECT_LE(v.volume, 1.0f);
        lowest = std::min(lowest, v.pitch);
        highest = std::max(highest, v.pitch);
        EXPECT_EQ(v.pitch, Synthesizer::vary(r, seed).pitch);
    }
    EXPECT_LT(lowest, 0.97f);  // it does vary, both ways
    EXPECT_GT(highest, 1.03f);
    const SoundRecipe still = recipe(R"({"layers": [{"wave": "sine", "length": 1}], "vary": {"pitch": 0, "volume": 0}})");
    // With bounds of zero the factors must be exactly 1, leaving playback unchanged whatever the
    // seed.
    EXPECT_EQ(Synthesizer::vary(still, 3).pitch, 1.0f);
    EXPECT_EQ(Synthesizer::vary(still, 3).volume, 1.0f);
}

TEST(WaveWriter, SamplesBecomeClampedPcmInAWaveFileOfTheirRate) {
    // Full scale is 32767 on both sides, so -32768 is not produced even for -3. Half scale is
    // 16383.5 and rounds to 16384, and NaN becomes silence.
    EXPECT_EQ(engine::pcm16({0.0f, 1.0f, -1.0f, 2.0f, -3.0f, 0.5f, std::nanf("")}),
              (std::vector<std::int16_t>{0, 32767, -32767, 32767, -32767, 16384, 0}));
    const std::string bytes = engine::waveFileBytes({1, -2, 3}, 1, 44100);
    // A header of 44 bytes, then three samples of two bytes each.
    ASSERT_EQ(bytes.size(), 44u + 6u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(bytes.substr(36, 4), "data");
    // The rate is stored low byte first from byte 24. Two bytes hold the whole of 44100, and the
    // casts stop a byte above 127 from turning negative before the bytes are joined.
    EXPECT_EQ(static_cast<unsigned char>(bytes[24]) | static_cast<unsigned char>(bytes[25]) << 8, 44100 & 0xffff);
    EXPECT_THROW(engine::waveFileBytes({}, 3, 44100), std::invalid_argument);
    EXPECT_THROW(engine::waveFileBytes({}, 1, 0), std::invalid_argument);
}

// ---- the game's own sounds ----

// Two designs must differ by more than this (dB, over the time-frequency cells); the same
// design rendered with another seed stays under it (the noise of a short clip moves its
// cells by up to about 2).
constexpr double kDistinctFloor = 4;

TEST(ShippedSounds, EveryClipIsARecipeThatStartsAndEndsAtSilenceAndNoTwoSoundAlike) {
    struct Made {
        std::string name;
        std::vector<double> shape;
    };
    std::vector<Made> made;
    engine::World world;
    world.setContentDir(testsupport::gameContentDir());
    // Directory order is unspecified, which does no harm because the sounds are compared in pairs
    // afterwards. Whatever lies in the directory is loaded as a clip by its stem, so a stray file
    // there would be tried as well.
    for (const auto& entry : std::filesystem::directory_iterator(testsupport::gameContentDir() / "sounds")) {
        const std::string name = entry.path().stem().string();
        auto clip = world.assets().get<engine::AudioClip>(name);
        SCOPED_TRACE(name);
        ASSERT_NE(clip->recipe(), nullptr);
        // Music is long: its edges and peak are looked at on a coarser rendering.
        const bool music = clip->recipe()->isMusic;
        const std::vector<float> s = Synthesizer::render(*clip->recipe(), clip->length(), music ? 8000 : kRate, 1);
        ASSERT_FALSE(s.empty());
        EXPECT_EQ(s.front(), 0.0f);
        EXPECT_EQ(s.back(), 0.0f);
        EXPECT_LE(peakOf(s), 1.0f);
        // Themes share their drum kit by design: their spectra over a loop's quarters stay
        // close whatever their key and tune, so they are not held apart here.
        if (music) continue;
        made.push_back({name, signature(s, kRate)});
        // A new seed may move a sound by less than 3 dB, three quarters of the floor. The gap up
        // to 4 dB separates chance changes in noise from a real difference in design.
        const double reseeded = distance(made.back().shape, signature(Synthesizer::render(*clip->recipe(), clip->length(), kRate, 99), kRate));
        EXPECT_LT(reseeded, kDistinctFloor * 0.75);
    }
    // Keeps the test from passing on a directory that is nearly empty. Music is not counted, and
    // taking out sounds until fewer than 43 remain means lowering this number.
    EXPECT_GE(made.size(), 43u);
    // Visits each unordered pair once; 43 sounds make 903 comparisons.
    for (std::size_t i = 0; i < made.size(); ++i)
        for (std::size_t j = i + 1; j < made.size(); ++j)
            EXPECT_GT(distance(made[i].shape, made[j].shape), kDistinctFloor) << made[i].name << " and " << made[j].name;
}

}  // namespace
