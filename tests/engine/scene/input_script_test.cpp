/*
 * Feeds small scripts to InputScript::parse as in-memory strings and checks both outcomes: the
 * events that come out, and the wording of a refusal. Most refusal tests go through one helper
 * that turns the exception into its message, so a table of bad scripts can be compared with
 * expected text. Parsing is given the name s.txt, which is why those messages are expected to
 * begin with it, followed by the line. One test loads from disk instead, and another plays parsed
 * events through applyDue into a handler.
 */
#include "engine/scene/input_script.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/world.hpp"
#include "tests/support/files.hpp"

namespace fs = std::filesystem;
using engine::InputScript;
using engine::InputScriptError;

namespace {

// The message a script is refused with, or "(accepted)".
std::string refusal(const std::string& text) {
    // Only InputScriptError counts as a refusal; another exception type leaves the helper and
    // fails the calling test. The parsed script is dropped, since acceptance is all that matters
    // here.
    try {
        InputScript::parse(text, "s.txt");
    } catch (const InputScriptError& e) {
        return e.what();
    }
    return "(accepted)";
}

TEST(InputScript, AByteOrderMarkAtTheStartIsSkipped) {
    // The literal is split after \xBF because a hex escape takes every hex digit that follows, and
    // would swallow the 0 of 0.5. The lines end in CRLF, so Fire1 must come out without the
    // carriage return.
    InputScript s = InputScript::parse("\xEF\xBB\xBF" "0.5 press Fire1\r\n1 key space\r\n", "s.txt");
    ASSERT_EQ(s.events().size(), 2u);
    EXPECT_EQ(s.events()[0].time, 0.5);
    EXPECT_EQ(s.events()[0].name, "Fire1");
    // Lines count from 1, and the mark does not shift them.
    EXPECT_EQ(s.events()[1].line, 2);
}

TEST(InputScript, TextThatIsNotPlainIsRefusedNamingLineColumnAndCharacter) {
    struct Case {
        // A std::string, not a char pointer: the NUL case passes its length of 28 explicitly, as a
        // plain literal would end at the NUL.
        std::string text;
        std::string message;
    };
    // Columns count from 1. In the minus sign case "1 joystick 0 " fills columns 1 to 13, so the
    // sign is reported at 14.
    const Case cases[] = {
        // Look-alikes that would otherwise read as a valid line in the message.
        {"0 press Fire1\n# fine\n0.5\xC2\xA0joystick 0 1\n",
         "s.txt:3: column 4: U+00A0 NO-BREAK SPACE is not allowed; use a plain space"},
        {"1 joystick 0 \xE2\x88\x92" "1\n", "s.txt:1: column 14: U+2212 MINUS SIGN is not allowed; use a plain '-'"},
        {"0 press\xE2\x80\x8B" "Fire1\n", "s.txt:1: column 8: U+200B ZERO WIDTH SPACE is not allowed; delete it"},
        {"0 press Fire1\n\xEF\xBB\xBF" "1 press Jump\n", "s.txt:2: column 1: U+FEFF ZERO WIDTH NO-BREAK SPACE"},
        {"0 click Canvas/Bot\xC3\xB3n\n", "s.txt:1: column 19: U+00F3 is not allowed outside a comment"},
        {"0 press Fire1\x07\n", "s.txt:1: column 14: U+0007 is a control character"},
        // Not text at all.
        {std::string("0 press Fire1\n1 pre\0ss Jump\n", 28), "s.txt:2: column 6: a NUL byte"},
        {"0 press Fire1 # caf\xE9\n", "s.txt:1: column 20: byte 0xE9 is not UTF-8"},
        {"0 press \xC0\xAF\n", "s.txt:1: column 9: byte 0xC0 is not UTF-8"},        // overlong '/'
        {"0 press \xED\xA0\x80\n", "s.txt:1: column 9: byte 0xED is not UTF-8"},    // a surrogate
        {"0 press \xF4\x90\x80\x80\n", "s.txt:1: column 9: byte 0xF4 is not UTF-8"},  // past U+10FFFF
        {"0 press Fire1\n2 key \xE2\x82", "s.txt:2: column 7: byte 0xE2 is not UTF-8"},  // cut short
    };
    for (const Case& c : cases) {
        std::string got = refusal(c.text);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the table may leave out the tail of a message.
        EXPECT_EQ(got.rfind(c.message, 0), 0u) << "got: " << got;
        // The refusal stays on one line even though the scripts contain newlines.
        EXPECT_EQ(got.find('\n'), std::string::npos) << got;
    }
}

TEST(InputScript, CommentsMayHoldAnyText) {
    // A no-break space is refused between words but accepted after '#'. The comment must still be
    // valid UTF-8, as the lone \xE9 case above shows.
    InputScript s = InputScript::parse("0 press Fire1   # el guerrero salta \xE2\x80\x94 \xC2\xA1ya!\xC2\xA0\n", "s.txt");
    EXPECT_EQ(s.events().size(), 1u);
}

TEST(InputScript, EchoedTextIsCutToAReadableLength) {
    // 4 << 20 is 4,194,304 bytes, so a message echoing the word whole would break the 160-byte
    // limit below at once.
    const std::string huge(4 << 20, 'x');
    // The last script is long but numerically tiny: sixty 1s times 10^-70 is about 1.1e-11, which
    // is earlier than 2. Its 64 characters exceed the 40 kept, so the order error has to shorten
    // it too.
    const std::string scripts[] = {
        huge + " press Fire1\n",      // the time
        "0 " + huge + "\n",           // the action
        "0 press " + huge + "\n",     // the button
        "0 joystick 0 " + huge + "\n",  // a number
        "2 press Fire1\n" + std::string(60, '1') + "e-70 press Jump\n",  // time before the previous
    };
    for (const std::string& text : scripts) {
        std::string got = refusal(text);
        EXPECT_LT(got.size(), 160u) << got.substr(0, 200);
        EXPECT_NE(got.find("... ("), std::string::npos) << got.substr(0, 200);
    }
    EXPECT_EQ(engine::quoted("short"), "'short'");
    EXPECT_EQ(engine::quoted(std::string(40, 'a')), "'" + std::string(40, 'a') + "'");
    // Forty characters are shown whole; the 41st triggers the cut, and the full size is given
    // after the dots.
    EXPECT_EQ(engine::quoted(std::string(41, 'a')), "'" + std::string(40, 'a') + "'... (41 bytes)");
    EXPECT_EQ(engine::excerpt(std::string(41, 'a')), std::string(40, 'a') + "... (41 bytes)");
    // Cut text as long as its excerpt is still cut.
    EXPECT_EQ(engine::quoted(std::string(54, 'a')), "'" + std::string(40, 'a') + "'... (54 bytes)");
    // Cut between characters, never inside one.
    std::string accents;
    // Each of the 41 characters takes two bytes, 82 in all, so this tells a limit in characters
    // from one in bytes.
    for (int i = 0; i < 41; ++i) accents += "\xC3\xA9";
    std::string cut = engine::quoted(accents);
    // The opening quote plus 40 characters of two bytes makes 81 bytes, so the closing quote and
    // dots start at index 81.
    EXPECT_EQ(cut.substr(0, 81), "'" + accents.substr(0, 80));
    EXPECT_EQ(cut.substr(81, 4), "'...");
}

TEST(InputScript, TimesStopAtADayOfPlay) {
    // The limit is inclusive: 86400 seconds, 24 hours, is still accepted.
    EXPECT_EQ(refusal("0 press Fire1\n86400 press Jump\n"), "(accepted)");
    EXPECT_EQ(InputScript::kLongestTime, 86400.0);
    for (const char* time : {"86400.01", "5e15", "1e300"}) {
        std::string got = refusal(std::string("0 press Fire1\n") + time + " press Jump\n");
        // The time is echoed as the script spelled it, so 5e15 is not expanded into digits.
        EXPECT_EQ(got.rfind(std::string("s.txt:2: time ") + time + " is past", 0), 0u) << got;
        EXPECT_NE(got.find("86400"), std::string::npos) << got;
    }
}

TEST(InputScript, AFolderOrAMissingFileIsRefused) {
    const testsupport::TempDir temp("gatefall-script");
    const fs::path dir = temp.path();
    // A folder exists but cannot be read as a script, so it has to fail like the missing file,
    // with the path leading the message.
    for (const fs::path& p : {dir, dir / "missing.txt"}) {
        try {
            InputScript::load(p);
            ADD_FAILURE() << p << " was accepted";
        } catch (const InputScriptError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(p.string() + ": ", 0), 0u) << e.what();
        }
    }
}

}  // namespace

namespace {

TEST(InputScriptDrag, ADragNamesItsWidgetAndHowFarAcrossAndDown) {
    // A leading plus is accepted, and "+4" reads as 4.
    InputScript s = InputScript::parse("1 drag Controles/Joystick 300 -50.5\n2 drag A +4 0\n", "s.txt");
    ASSERT_EQ(2u, s.events().size());
    EXPECT_EQ(engine::InputEvent::Kind::Drag, s.events()[0].kind);
    EXPECT_EQ("Controles/Joystick", s.events()[0].name);
    EXPECT_EQ(300.0f, s.events()[0].x);
    EXPECT_EQ(-50.5f, s.events()[0].y);
    EXPECT_EQ(4.0f, s.events()[1].x);

    // The handler the host installs gets each one when it is due.
    std::vector<std::string> dragged;
    engine::InputScript::Handlers handlers;
    // Captures by reference, so the list has to outlive the applyDue calls.
    handlers.drag = [&](const engine::InputEvent& ev) { dragged.push_back(ev.name); };
    engine::World world;
    s.applyDue(world, 1.5, handlers);
    EXPECT_EQ(std::vector<std::string>{"Controles/Joystick"}, dragged);
    // An event is due when the time equals its own, so the drag at 2 arrives now. A total of 2,
    // not 3, shows that the first was not delivered again.
    s.applyDue(world, 2, handlers);
    EXPECT_EQ(2u, dragged.size());
}

TEST(InputScriptDrag, AMalformedDragIsRefusedWithItsLine) {
    struct Case {
        const char* line;
        const char* says;
    };
    // These cover too few and too many arguments, words that are not numbers, and distances past
    // the limit. "nan" is refused although common number parsers accept it, and 100001 is just
    // over the 100000 allowed.
    for (const Case& c : {Case{"1 drag", "expected: drag PATH DX DY"},
                          Case{"1 drag Controles/Joystick 10", "expected: drag PATH DX DY"},
                          Case{"1 drag Controles/Joystick 10 20 30", "expected: drag PATH DX DY"},
                          Case{"1 drag Controles/Joystick ten 20", "expected a distance across in design pixels, found 'ten'"},
                          Case{"1 drag Controles/Joystick 10 nan", "expected a distance down in design pixels, found 'nan'"},
                          Case{"1 drag Controles/Joystick 10 1e300", "a drag goes at most"},
                          Case{"1 drag Controles/Joystick 100001 0", "a drag goes at most 100000 design pixels each way"}}) {
        SCOPED_TRACE(c.line);
        const std::string why = refusal(std::string("0 press Fire1\n") + c.line + "\n");
        EXPECT_EQ(0u, why.rfind("s.txt:2: ", 0)) << why;
        EXPECT_NE(std::string::npos, why.find(c.says)) << why;
    }
}

}  // namespace
