/*
 * Checks how text is fitted into a box: a table of texts and boxes goes through fitText, wayOf
 * sorts each result into one of four outcomes, and the loop compares it with the expected one
 * before checking size, lines and kept words. A second test probes the edge between wrapping and
 * cutting by changing only the box height. The last one fits a widget whose box comes from its
 * parent object.
 */
#include "engine/ui/text_fit.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"

namespace textfittest {

using engine::kTextFloor;

enum class Way { Whole, Shrunk, Wrapped, Cut };

struct Case {
    const char* what;
    std::string text;
    // The font size asked for, then the box to fit; the size drawn may be smaller.
    float pixels, width, height;
    Way way;
};

const char* name(Way w) {
    switch (w) {
        case Way::Whole: return "whole";
        case Way::Shrunk: return "shrunk";
        case Way::Wrapped: return "wrapped";
        case Way::Cut: return "cut";
    }
    return "?";
}

Way wayOf(const engine::TextFit& f, const Case& c) {
    // Tested first because cut text can also have several lines or a smaller size, and would
    // otherwise pass for wrapped or shrunk.
    if (f.overflow) return Way::Cut;
    // A text with its own line breaks never counts as wrapped, since several lines are then
    // expected.
    if (f.lines.size() > 1 && c.text.find('\n') == std::string::npos) return Way::Wrapped;
    // The box height caps the asked size before shrinking is judged: 60 in a box 50 high becomes
    // 40, or the floor if that is larger, so drawing at that size is still whole.
    const float asked = std::max(std::min(c.pixels, 0.8f * c.height), kTextFloor);
    return f.pixels < asked ? Way::Shrunk : Way::Whole;
}

// Each text takes the first way that fits: as it is, shrunk to the floor, wrapped, and
// only then cut; whatever way, what is drawn keeps inside the box unless it is cut.
TEST(FitText, TakesTheFirstWayThatFitsAndKeepsInsideItsBox) {
    const std::string hint = "Toca una casilla para elegir el primer objeto, y otra para el segundo";
    const Case cases[] = {
        {"a word in a wide box", "Gatefall", 60, 800, 100, Way::Whole},
        {"a short box lowers the size", "Gatefall", 60, 800, 50, Way::Whole},
        {"a bit too wide", "No tienes monedas suficientes", 56, 600, 80, Way::Shrunk},
        {"a sentence in a tall box", hint, 40, 700, 200, Way::Wrapped},
        {"lines of its own stay lines", "Nivel 3\nAtk 20", 40, 400, 120, Way::Whole},
        {"a sentence in a one-line box", hint, 40, 700, 50, Way::Cut},
        {"a box shorter than the floor", "Ok", 40, 400, 20, Way::Cut},
        {"a word wider than the box", "Tepoztopilliiztli", 40, 200, 200, Way::Cut},
        {"nothing", "", 40, 10, 10, Way::Whole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::TextFit f = engine::fitText(c.text, c.pixels, c.width, c.height);
        // Compared as words so that a failure prints "cut" or "wrapped" instead of a number.
        EXPECT_STREQ(name(c.way), name(wayOf(f, c)));
        EXPECT_GE(f.pixels, kTextFloor);
        if (c.way == Way::Cut) {
            // A single line in a box lower than the floor, like "Ok" in 20 pixels, may overflow by
            // height alone, so no ellipsis is demanded there.
            if (f.lines.size() > 1 || c.height >= kTextFloor) {
                EXPECT_NE(std::string::npos, f.lines.back().find(engine::kEllipsis)) << f.lines.back();
            }
            continue;
        }
        EXPECT_LE(f.width, c.width + 0.01f);
        EXPECT_LE(f.height, c.height + 0.01f);
        for (const std::string& l : f.lines) EXPECT_LE(engine::lineWidth(l, f.pixels), c.width + 0.01f) << l;
        std::string joined;
        // A wrap replaces a space and an own break replaces a newline, so joining with the
        // matching separator must give back the exact text.
        for (const std::string& l : f.lines) joined += (joined.empty() ? "" : c.way == Way::Wrapped ? " " : "\n") + l;
        EXPECT_EQ(c.text, joined) << "every word is kept";
    }
}

TEST(FitText, WrapsAboveTheFloorWhereThereIsRoomAndCutsOnlyWhatHasNone) {
    const std::string hint = "Toca una casilla para elegir el primer objeto, y otra para el segundo";
    const engine::TextFit wrapped = engine::fitText(hint, 48, 700, 200);
    ASSERT_FALSE(wrapped.overflow);
    EXPECT_GT(wrapped.lines.size(), 1u);
    EXPECT_GT(wrapped.pixels, kTextFloor) << "room for larger lines than the floor's";

    EXPECT_EQ(2u, engine::fitText(hint, 48, 700, 80).lines.size()) << "two lines at the floor in 80 pixels";
    const engine::TextFit cut = engine::fitText(hint, 48, 700, 60);
    ASSERT_TRUE(cut.overflow);
    EXPECT_EQ(1u, cut.lines.size()) << "one line at the floor in 60 pixels";
    EXPECT_EQ(kTextFloor, cut.pixels);
    EXPECT_LE(cut.width, 700.01f);
    EXPECT_LE(cut.height, 60.01f);
}

TEST(FitText, AWidgetFitsTheNearestRectangleAboveIt) {
    engine::World w;
    engine::GameObject& panel = w.createObject("Panel");
    panel.addComponent<engine::Canvas>();
    // Only the panel has a rectangle; the label gets none, so the 300 by 60 expected below must
    // come from its parent.
    panel.addComponent<engine::LayoutRect>().setSize(300, 60);
    auto& label = w.createObject("Label", &panel).addComponent<engine::Text>();
    label.setText("Tienda de cofres");
    label.setFontSize(30);
    const engine::TextBox box = engine::textBox(label);
    EXPECT_EQ(300, box.width);
    EXPECT_EQ(60, box.height);
    EXPECT_FALSE(engine::fitText(label).overflow);
    label.setText("Tienda de cofres y de todos los objetos del juego");
    EXPECT_TRUE(engine::fitText(label).overflow);
    EXPECT_NE(std::string::npos, engine::dumpUi(w).find("overflow")) << engine::dumpUi(w);
}

}  // namespace textfittest
