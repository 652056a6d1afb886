// Programs started together and checked late: every one started links, and the first that
// cannot is named with the compiler's words, whichever shader or step it failed at.
#include <gtest/gtest.h>

#include <string>

#include "DesktopFixture.h"
#include "platform/desktop/Gl.h"

namespace {

using desktoptest::DesktopTest;
using platform::desktop::GlProgram;
using platform::desktop::ProgramBuilder;

constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
out vec2 vUv;
void main() { vUv = aPosition; gl_Position = vec4(aPosition, 0.0, 1.0); }
)";
constexpr const char* kFragment = R"(#version 330 core
in vec2 vUv;
uniform vec4 uTint;
out vec4 fragColor;
void main() { fragColor = uTint * vec4(vUv, 0.0, 1.0); }
)";
constexpr const char* kBroken = R"(#version 330 core
out vec4 fragColor;
void main() { fragColor = notDeclared; }
)";
// Compiles, but has no main: the link fails.
constexpr const char* kNoMain = R"(#version 330 core
out vec4 fragColor;
void helper() { fragColor = vec4(1.0); }
)";

class ProgramBuilderTest : public DesktopTest {};

TEST_F(ProgramBuilderTest, EveryProgramStartedLinksByFinish) {
  ASSERT_TRUE(Open({64, 64}));
  ProgramBuilder programs;
  GlProgram first = programs.Start("first", kVertex, kFragment);
  GlProgram second = programs.Start("second", kVertex, kFragment);
  EXPECT_EQ(programs.Started(), 2u);
  EXPECT_EQ(programs.Finish(), "");
  EXPECT_EQ(programs.Started(), 0u);
  EXPECT_TRUE(first);
  EXPECT_TRUE(second);
  EXPECT_NE(first.get(), second.get());
}

TEST_F(ProgramBuilderTest, TheFirstFailureIsNamedAtFinish) {
  ASSERT_TRUE(Open({64, 64}));
  struct Case {
    const char* fragment;
    const char* says;
  };
  for (const Case& c :
       {Case{kBroken, "broken: fragment shader: "}, Case{kNoMain, "broken: link: "}}) {
    SCOPED_TRACE(c.says);
    ProgramBuilder programs;
    GlProgram good = programs.Start("good", kVertex, kFragment);
    GlProgram bad = programs.Start("broken", kVertex, c.fragment);
    GlProgram later = programs.Start("later", kVertex, kBroken);
    const std::string error = programs.Finish();
    EXPECT_EQ(error.rfind(c.says, 0), 0u) << error;
    EXPECT_GT(error.size(), std::string(c.says).size()) << error;  // the driver's own words
  }
}

}  // namespace
