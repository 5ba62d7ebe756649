/*
 * Tests scripted input: timed lines of text become key and click events, which are then handed to
 * a World as its game clock reaches them. A failed parse or load gives an empty result and leaves
 * its messages in the Diagnostics passed in. The tests compare message text, so a change of
 * wording has to be made here too.
 */
#include <gtest/gtest.h>

#include "app/InputScript.h"
#include "platform/core/World.h"

using app::InputScript;

TEST(InputScript, ReadsKeysAndClicksInTimeOrderWithComments) {
    content::Diagnostics d;
    auto s = InputScript::Parse(
        "# a run\n\n2.5 key C\n1 click Add Guest Button  # spaces in a name\n0.5 key space\n", "in.txt", d);
    ASSERT_TRUE(s) << (d.Lines().empty() ? "" : d.Lines()[0]);
    ASSERT_EQ(s->Events().size(), 3u);
    EXPECT_EQ(s->Events()[0].key, platform::Key::Space);
    EXPECT_TRUE(s->Events()[1].isClick);
    EXPECT_EQ(s->Events()[1].widget, "Add Guest Button");
    EXPECT_EQ(s->Events()[2].key, platform::Key::C);
    EXPECT_EQ(s->Events()[2].line, 3);
}

TEST(InputScript, EveryMalformedLineIsReportedWithItsNumber) {
    content::Diagnostics d;
    auto s = InputScript::Parse("1 key\nsoon key C\n2 press C\n3 key Hyper\n-1 key C\n4 click\n5 key C D\n",
                                "in.txt", d);
    EXPECT_FALSE(s);
    ASSERT_EQ(d.Lines().size(), 7u);
    EXPECT_EQ(d.Lines()[0], "in.txt: line 1: '' is not a key name (for example C, Space, F12)");
    EXPECT_EQ(d.Lines()[1].rfind("in.txt: line 2: 'soon' is not a time in game seconds", 0), 0u);
    EXPECT_EQ(d.Lines()[2], "in.txt: line 3: 'press' is not an event (expected key or click)");
    EXPECT_EQ(d.Lines()[3], "in.txt: line 4: 'Hyper' is not a key name (for example C, Space, F12)");
    EXPECT_EQ(d.Lines()[4].rfind("in.txt: line 5: '-1' is not a time", 0), 0u);
    EXPECT_EQ(d.Lines()[5], "in.txt: line 6: a click needs the name of a widget");
    // The whole rest of the line is taken as the key name, hence 'C D'.
    EXPECT_EQ(d.Lines()[6], "in.txt: line 7: 'C D' is not a key name (for example C, Space, F12)");
}

TEST(InputScript, KeysGoDownInTheFirstFrameAtOrAfterTheirTime) {
    content::Diagnostics d;
    auto s = InputScript::Parse("0.05 key Q\n", "in.txt", d);
    ASSERT_TRUE(s);
    platform::World world;
    int frame = 0, pressedIn = -1;
    // Deliver runs before the key is read and the clock steps after both, so 0.05 s misses frame 2
    // and lands in frame 3. The limit of 100 ends the loop if the event stays undelivered.
    while (!s->Done() && frame < 100) {
        s->Deliver(world, world.GetTime().GameTime());
        if (world.GetInput().GetKeyDown(platform::Key::Q))
            pressedIn = frame;
        world.Step(0.02);
        ++frame;
    }
    EXPECT_EQ(pressedIn, 3) << "frames start at 0, 0.02, 0.04, 0.06 s";
}

TEST(InputScript, AFloodOfBadLinesIsCutToTheFirstTwentyAndLongWordsToEightyCharacters) {
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "x key C\n";
    text += "1 key " + std::string(100'000, 'Z') + "\n";
    content::Diagnostics d;
    EXPECT_FALSE(InputScript::Parse(text, "in.txt", d));
    ASSERT_EQ(d.Lines().size(), 21u);
    EXPECT_EQ(d.Lines()[19].rfind("in.txt: line 20: 'x' is not a time", 0), 0u) << d.Lines()[19];
    // 1000 short lines and a long one make 1001 mistakes; less the 20 shown, 981 remain.
    EXPECT_EQ(d.Lines()[20], "in.txt: 981 more mistake(s) not shown");

    // The long word above falls behind the cut at twenty, so its shortening needs a separate text.
    content::Diagnostics one;
    EXPECT_FALSE(InputScript::Parse("1 " + std::string(100'000, 'Z') + " C\n", "in.txt", one));
    ASSERT_EQ(one.Lines().size(), 1u);
    EXPECT_EQ(one.Lines()[0],
              "in.txt: line 1: '" + std::string(80, 'Z') + "...' is not an event (expected key or click)");
}

TEST(InputScript, AFileWithoutEndIsNotReadPastTheLimit) {
    content::Diagnostics d;
    EXPECT_FALSE(InputScript::Load("/dev/zero", d));
    EXPECT_EQ(d.Lines(), std::vector<std::string>{"/dev/zero: is larger than 16 MiB; not read"});
}
