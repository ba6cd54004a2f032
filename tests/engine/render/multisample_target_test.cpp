// The multisampled frame on the API the suite runs on (3.3 core, or ES 3.0 in the suite's second
// run): a slanted edge resolves with shades between its two sides, a refusal leaves the frame
// to the framebuffer bound before, and the samples follow the drawable's size.
#include "engine/render/multisample_target.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <glm/common.hpp>  // gl_window.h leans on it
#include <string>
#include <vector>

#include "engine/render/shader_program.h"
#include "tests/engine/render/gl_window.h"

namespace engine {
namespace {

constexpr const char* kTriangleVertex = R"(
const vec2 corners[3] = vec2[3](vec2(-0.8, -0.9), vec2(0.9, -0.4), vec2(-0.3, 0.9));
void main() { gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0); }
)";
constexpr const char* kWhiteFragment = R"(
out vec4 colour;
void main() { colour = vec4(1.0); }
)";

class MultisampleTargetTest : public testing::GlWindowTest {
protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        if (HasFatalFailure()) return;
        std::string error;
        program_ = ShaderProgram::Build(kTriangleVertex, kWhiteFragment, error);
        ASSERT_TRUE(program_) << error;
        glGenVertexArrays(1, &vertexArray_);
    }
    void TearDown() override {
        if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
        program_ = ShaderProgram();  // while its context is still there
        GlWindowTest::TearDown();
    }

    // A white triangle with three slanted sides on black, over the whole viewport.
    void DrawTriangle(const glm::ivec2& viewport = kViewport) const {
        glViewport(0, 0, viewport.x, viewport.y);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        program_.Use();
        glBindVertexArray(vertexArray_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
    }

    // Of the framebuffer bound for reading: how many pixels are neither black nor white, and the
    // sum of the red channel (the triangle's area, in shades).
    struct Shades {
        int between = 0;
        long sum = 0;
    };
    static Shades ReadShades(const glm::ivec2& size = kViewport) {
        std::vector<unsigned char> rgba(static_cast<std::size_t>(4 * size.x * size.y));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        Shades shades;
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            shades.between += rgba[i] != 0 && rgba[i] != 255;
            shades.sum += rgba[i];
        }
        return shades;
    }

    static GLint Bound(GLenum binding) {
        GLint name = -1;
        glGetIntegerv(binding, &name);
        return name;
    }

    ShaderProgram program_;
    GLuint vertexArray_ = 0;
};

TEST_F(MultisampleTargetTest, SlantedEdgesResolveWithShadesOneSampleLacks) {
    DrawTriangle();
    const Shades single = ReadShades();
    EXPECT_EQ(single.between, 0) << "one sample a pixel: every pixel is in or out";

    MultisampleTarget target;
    ASSERT_TRUE(target.Begin(kViewport)) << target.TakeNote();
    EXPECT_GE(target.samples(), 2);
    EXPECT_NE(Bound(GL_DRAW_FRAMEBUFFER_BINDING), 0) << "the world draws into the samples";
    DrawTriangle();
    target.Resolve();
    EXPECT_EQ(Bound(GL_DRAW_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(Bound(GL_READ_FRAMEBUFFER_BINDING), 0) << "a screenshot reads the resolved frame";
    const Shades resolved = ReadShades();
    // The three sides cross some 150 pixels of this window; most come out in between.
    EXPECT_GT(resolved.between, 60);
    // The same triangle, only softer: its area in shades within a few per cent.
    EXPECT_NEAR(static_cast<double>(resolved.sum), static_cast<double>(single.sum),
                0.03 * static_cast<double>(single.sum));
    EXPECT_TRUE(testing::Near(Centre(), {255, 255, 255}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Off, or refused by the driver: the frame goes to the framebuffer that was bound, drawn there
// as without the target, and a refusal is told once and not tried again every frame.
TEST_F(MultisampleTargetTest, OffOrRefusedDrawsStraightIntoTheBoundFramebuffer) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    struct Case {
        const char* name;
        int samples;
        glm::ivec2 size;
        bool refused;
    };
    const Case cases[] = {
        {"off", 0, kViewport, false},
        {"one sample is none to average", 1, kViewport, false},
        {"larger than the driver's renderbuffers", 4, {largest + 1, kHeight}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MultisampleTarget target(c.samples);
        EXPECT_FALSE(target.Begin(c.size));
        EXPECT_EQ(target.samples(), 0);
        EXPECT_EQ(Bound(GL_DRAW_FRAMEBUFFER_BINDING), 0);
        const std::string note = target.TakeNote();
        EXPECT_EQ(!note.empty(), c.refused) << note;
        EXPECT_EQ(target.TakeNote(), "") << "told once";
        EXPECT_FALSE(target.Begin(kViewport)) << "off stays off, a refusal holds";

        DrawTriangle();
        EXPECT_TRUE(testing::Near(Centre(), {255, 255, 255})) << "a picture, not a black frame";
        EXPECT_EQ(ReadShades().between, 0);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

// A resized window gets samples of its new size, and the resolve goes to whichever framebuffer
// was bound at Begin (a picture of its own here), not to the window's.
TEST_F(MultisampleTargetTest, FollowsTheDrawableSizeAndResolvesIntoTheFramebufferBoundAtBegin) {
    const auto attachedSize = [] {
        GLint name = 0, width = 0, height = 0, samples = 0;
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(name));
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        return glm::ivec3(width, height, samples);
    };
    constexpr glm::ivec2 kSmall{48, 32};
    GLuint picture = 0, framebuffer = 0;
    glGenRenderbuffers(1, &picture);
    glBindRenderbuffer(GL_RENDERBUFFER, picture);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSmall.x, kSmall.y);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, picture);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

    MultisampleTarget target;
    ASSERT_TRUE(target.Begin(kSmall)) << target.TakeNote();
    EXPECT_EQ(target.size(), kSmall);
    EXPECT_EQ(attachedSize(), glm::ivec3(kSmall, target.samples()));
    DrawTriangle(kSmall);
    target.Resolve();
    EXPECT_EQ(Bound(GL_DRAW_FRAMEBUFFER_BINDING), static_cast<GLint>(framebuffer));
    EXPECT_GT(ReadShades(kSmall).between, 0) << "the edges reached the bound picture";

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ASSERT_TRUE(target.Begin(kViewport)) << target.TakeNote();
    EXPECT_EQ(target.size(), kViewport);
    EXPECT_EQ(attachedSize(), glm::ivec3(kViewport, target.samples()));
    target.Resolve();
    EXPECT_EQ(Bound(GL_DRAW_FRAMEBUFFER_BINDING), 0);

    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &picture);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
}  // namespace engine
