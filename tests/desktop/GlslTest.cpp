/*
 * Checks the text rewrite that turns a desktop GLSL 3.30 core shader into GLSL ES 3.00, by
 * comparing whole strings. Sources with another version line, or none, must come back unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/desktop/Gl.h"

namespace {

using platform::desktop::GlslAsEs300;

// Ends without a line break because the body starts with its own, so the join adds no blank line.
constexpr const char* kEsHead =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "precision highp sampler3D;\n"
    "precision highp samplerCube;\n"
    "precision highp sampler2DShadow;\n"
    "precision highp samplerCubeShadow;\n"
    "precision highp sampler2DArray;\n"
    "precision highp sampler2DArrayShadow;";

struct Case {
  const char* what;
  std::string source;
  std::string expected;
};

// The version line becomes ES's, with the precisions ES needs right after it; the body stays
// as it was.
TEST(GlslTest, ACoreShaderBecomesItsEsForm) {
  const std::string body =
      "\nin vec2 vUv;\nout vec4 fragColor;\nvoid main() { fragColor = vec4(vUv, 0.0, 1.0); }\n";
  // GLSL ES 3.00 wants the version directive on the first line, so blank lines and spaces before
  // it must be dropped from the result.
  const Case cases[] = {
      {"a raw string's first line", "#version 330 core" + body, kEsHead + body},
      {"blank lines before the version", "\n  #version 330 core" + body, kEsHead + body},
      {"the version line alone", "#version 330 core", kEsHead},
      {"another version is left alone", "#version 410 core" + body, "#version 410 core" + body},
      {"no version line is left alone", body, body},
      {"an empty source", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GlslAsEs300(c.source), c.expected) << c.what;
  }
}

}  // namespace
