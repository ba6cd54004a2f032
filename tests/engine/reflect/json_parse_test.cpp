// The bound on nesting that every reader of outside JSON parses with: exactly the bound is fine,
// one more is refused at the bracket that goes too deep, and only brackets outside strings count.

#include "engine/reflect/json_parse.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/reflect/json_codec.h"

namespace {

// Nested empty arrays, one character a level, so the bracket that opens level n stands at column n
// of the text.
std::string Arrays(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

std::string Objects(int levels) {
    std::string text;
    // Five characters a level put the brace of level n at column 5 * (n - 1) + 1: level 513 opens
    // at 2561.
    for (int i = 0; i < levels; ++i) text += R"({"a":)";
    // The innermost key needs a value for the text to parse; a number adds no level.
    text += "1";
    return text + std::string(levels, '}');
}

TEST(JsonParseTest, NestingIsBoundedAtTheBracketThatGoesTooDeep) {
    struct Case {
        const char* name;
        std::string text;
        std::string error;  // "" when it parses
    };
    const std::string tooDeep = "nests arrays and objects deeper than 512 levels ";
    for (const Case& c : {
             Case{"arrays at the bound", Arrays(512), ""},
             Case{"objects at the bound", Objects(512), ""},
             Case{"one array more", Arrays(513), tooDeep + "(at line 1, column 513)"},
             Case{"one object more", Objects(513), tooDeep + "(at line 1, column 2561)"},
             Case{"one line each", std::string(600, '[') + "\n",
                  tooDeep + "(at line 1, column 513)"},
             Case{"lines before", "\n\n  " + Arrays(600), tooDeep + "(at line 3, column 515)"},
             Case{"brackets in a string", R"(["\"[[{{)" + std::string(600, '[') + R"("])", ""},
             Case{"an escaped backslash ends no string early", R"(["\\", )" + Arrays(513) + "]",
                  tooDeep + "(at line 1, column 519)"},
             Case{"a syntax error before the depth", "[1,]" + Arrays(600),
                  "parse error at line 1, column 4: syntax error while parsing value - unexpected "
                  "']'; expected '[', '{', or a literal"},
             Case{"a number too large", "[1e999]", "number overflow parsing '1e999'"},
         }) {
        SCOPED_TRACE(c.name);
        for (bool ordered : {true, false}) {
            try {
                if (ordered)
                    engine::ParseJsonBounded<engine::Json>(c.text);
                else
                    engine::ParseJsonBounded<nlohmann::json>(c.text);
                // Reached only when nothing was thrown, so a case that expects an error fails
                // here.
                EXPECT_EQ(c.error, "");
            } catch (const engine::JsonTextError& e) {
                EXPECT_EQ(std::string(e.what()), c.error);
                // True only for a message that starts with the depth text: syntax errors and
                // number overflow must leave the flag false.
                EXPECT_EQ(e.tooDeep(), c.error.rfind(tooDeep, 0) == 0);
            }
        }
    }
}

}  // namespace
