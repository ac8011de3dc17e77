/*
 * Draws UI scenes into a hidden window and checks the pixels read back from it. One GL context
 * serves the whole process, while SetUp gives each test a new scene. Draw clears the window, lays
 * the scene out and renders it, so it must run after a change and before Pixel or glReadPixels.
 * Tests that loop over cases build a new scene per case, which keeps earlier shapes out of the
 * picture.
 */
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/data/resources.h"
#include "engine/render/gl_context.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_renderer.h"
#include "ui_test_scene.h"

using namespace engine;
using engine::test::RectSpec;
using engine::test::UiScene;

namespace {

// A hidden 216 × 384 window: one canvas unit is 0.2 px.
constexpr int kWidth = 216;
// 216 / 1080 and 384 / 1920 are both 0.2, so width and height agree on the scale.
constexpr int kHeight = 384;

// The context lives for the whole process on purpose: closing it unloads the GL driver,
// and the leak checker then cannot tell the driver's own allocations from ours.
GlContext& RequireGl() {
    // The initialiser runs on the first call only, setting the asset root before the context is
    // made. release() gives up ownership, so no destructor closes the context at exit.
    static GlContext* context = [] {
        Resources::SetRoot(SNOWROLL_ASSETS);
        Resources::ClearCache();
        GlContext::Options options;
        options.width = kWidth;
        options.height = kHeight;
        options.hidden = true;
        return std::make_unique<GlContext>(options).release();
    }();
    return *context;
}

using Rgba = std::array<int, 4>;

class UiRender : public ::testing::Test {
protected:
    void SetUp() override {
        // The first call also creates the context; it must be current before a test makes textures
        // or draws.
        RequireGl().MakeCurrent();
        scene = std::make_unique<UiScene>(kWidth, kHeight);
    }

    // Clears to opaque black, draws every canvas and returns the pixel at screen (x, y).
    void Draw() {
        // Framebuffer 0 is the window itself. Binding it and setting the viewport here keeps the
        // result independent of what earlier drawing left bound.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Layout comes before drawing so that rectangles added or changed since the last frame are
        // drawn in their new place.
        Ui::Layout(scene->world);
        renderer.DrawWorld(scene->world);
        glFinish();
    }
    // GL counts rows from the bottom, as the layout's screen coordinates do, so y needs no flip.
    static Rgba Pixel(int x, int y) {
        unsigned char p[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], p[3]};
    }
    // Compares red, green and blue only; the alpha in an expected colour is not checked.
    static void ExpectColor(Rgba actual, Rgba expected, const char* where, int tolerance = 2) {
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(actual[i], expected[i], tolerance) << where << " channel " << i;
    }
    // Without a parent the image goes on the scene's default canvas. The returned reference
    // belongs to the current scene and dangles once that scene is replaced.
    Image& AddImage(const std::string& name, const RectSpec& spec, Color color,
                    SceneObject* parent = nullptr) {
        Image& image = scene->Rect(name, spec, parent).Add<Image>();
        image.SetColor(color);
        return image;
    }

    std::unique_ptr<UiScene> scene;
    // Constructed with the fixture, before SetUp has made the context current, so its constructor
    // cannot rely on GL. Declared after the scene, it is destroyed first.
    UiRenderer renderer;
};

// A 500 × 500 unit box in the middle is 100 × 100 px: screen x 58..158, y 142..242.
const RectSpec kMiddleBox{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {500, 500}};

TEST_F(UiRender, ColouredImageFillsItsRectangleOnly) {
    AddImage("Red", kMiddleBox, Color(1, 0, 0, 1));
    Draw();
    ExpectColor(Pixel(108, 192), {255, 0, 0, 255}, "centre");
    ExpectColor(Pixel(60, 144), {255, 0, 0, 255}, "inside bottom-left");
    ExpectColor(Pixel(55, 192), {0, 0, 0, 255}, "left of it");
    ExpectColor(Pixel(108, 246), {0, 0, 0, 255}, "above it");
    EXPECT_EQ(renderer.LastDrawCalls(), 1u);
}

// A headless frame no screenshot is taken of: the UI's logic runs, its drawing does not.
TEST_F(UiRender, NothingIsDrawnIntoAWindowThatIsNotDrawnThisFrame) {
    // The flag lives in the context shared by the process. Restoring it in a destructor keeps
    // later tests drawing even if this one leaves early.
    struct DrawnAgain {
        ~DrawnAgain() { RequireGl().SetWindowDrawn(true); }
    } restore;
    AddImage("Red", kMiddleBox, Color(1, 0, 0, 1));
    RequireGl().SetWindowDrawn(false);
    Draw();
    // Draw went through DrawWorld; this calls DrawCanvas directly, since both ways in must respect
    // the flag.
    renderer.DrawCanvas(*scene->canvas);
    glFinish();
    ExpectColor(Pixel(108, 192), {0, 0, 0, 255}, "centre, window not drawn");
    RequireGl().SetWindowDrawn(true);
    Draw();
    ExpectColor(Pixel(108, 192), {255, 0, 0, 255}, "centre, window drawn");
}

TEST_F(UiRender, TexturedImageStretchesItsTextureTintedByItsColour) {
    const std::uint8_t texels[] = {255, 0, 0, 255, 0, 0, 255, 255};  // left red, right blue
    auto texture = Texture::FromPixels(2, 1, texels);
    // Nearest keeps a hard edge at the middle, x = 108; a blending filter would mix red and blue
    // around it.
    texture->SetFilter(TextureFilter::Nearest);
    Image& image = AddImage("Picture", kMiddleBox, Color(1, 1, 1, 1));
    image.SetTexture(texture);
    Draw();
    ExpectColor(Pixel(70, 192), {255, 0, 0, 255}, "left texel");
    ExpectColor(Pixel(146, 192), {0, 0, 255, 255}, "right texel");
    // The colour multiplies the texel: 255 × 0.5 is about 128 in red, while the texel's zero green
    // and blue stay zero.
    image.SetColor(Color(0.5f, 1, 1, 1));
    Draw();
    ExpectColor(Pixel(70, 192), {128, 0, 0, 255}, "tinted left texel", 3);
}

TEST_F(UiRender, GroupAlphaAndLaterSiblingsBlendOnTop) {
    AddImage("Blue", kMiddleBox, Color(0, 0, 1, 1));
    // Has no image of its own; it only passes its alpha to the child. Being created after Blue,
    // its subtree draws over it: half green on blue gives (0, 128, 128).
    SceneObject& faded = scene->Rect("Faded", kMiddleBox);
    faded.Add<UiGroup>().SetAlpha(0.5f);
    AddImage("Green", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {250, 250}}, Color(0, 1, 0, 1),
             &faded);
    Draw();
    ExpectColor(Pixel(108, 192), {0, 128, 128, 255}, "half green over blue", 3);
    ExpectColor(Pixel(62, 146), {0, 0, 255, 255}, "blue outside the green");
}

TEST_F(UiRender, ShapesCutTheirCorners) {
    struct Case {
        ImageShape shape;
        Rgba centre, corner, edgeMiddle;
    };
    const Rgba white{255, 255, 255, 255}, black{0, 0, 0, 255};
    // The corner pixel is about 1 px in from the box's corner, which a 20 px radius cuts away. The
    // edge pixel is 2 px in at mid-height, inside both the circle and the 10 px ring.
    const Case cases[] = {
        {ImageShape::Rect, white, white, white},
        {ImageShape::RoundedRect, white, black, white},
        {ImageShape::Circle, white, black, white},
        {ImageShape::Ring, black, black, white},
    };
    for (const Case& c : cases) {
        scene = std::make_unique<UiScene>(kWidth, kHeight);
        Image& image = AddImage("Shape", kMiddleBox, Color::White());
        image.SetShape(c.shape);
        image.SetCornerRadius(100);  // 20 px
        image.SetRingThickness(50);  // 10 px
        Draw();
        const int shape = static_cast<int>(c.shape);
        ExpectColor(Pixel(108, 192), c.centre, ("centre of shape " + std::to_string(shape)).c_str());
        ExpectColor(Pixel(59, 143), c.corner, ("corner of shape " + std::to_string(shape)).c_str());
        ExpectColor(Pixel(60, 192), c.edgeMiddle, ("left edge of shape " + std::to_string(shape)).c_str());
    }
}

TEST_F(UiRender, FillShowsOnlyTheFilledPart) {
    struct Case {
        const char* name;
        UiFillMethod method;
        float amount;
        int origin;
        bool clockwise;
        std::array<int, 2> lit, dark;  // screen pixels
    };
    // Horizontal origin 0 is the left and 1 the right; radial origin 0 is the bottom and 2 the
    // top. A right quarter lights x 133..158, so 150 is lit and 120 dark. Three quarters clockwise
    // from the bottom pass left, top and right-hand upper quadrants, leaving the lower right dark.
    const Case cases[] = {
        {"left half", UiFillMethod::Horizontal, 0.5f, 0, true, {{70, 192}}, {{140, 192}}},
        {"right quarter", UiFillMethod::Horizontal, 0.25f, 1, true, {{150, 192}}, {{120, 192}}},
        {"bottom half", UiFillMethod::Vertical, 0.5f, 0, true, {{108, 150}}, {{108, 230}}},
        {"radial quarter from top, clockwise",
         UiFillMethod::Radial,
         0.25f,
         2,
         true,
         {{140, 230}},
         {{70, 230}}},
        {"radial quarter from top, anticlockwise",
         UiFillMethod::Radial,
         0.25f,
         2,
         false,
         {{70, 230}},
         {{140, 230}}},
        {"radial three quarters from bottom",
         UiFillMethod::Radial,
         0.75f,
         0,
         true,
         {{70, 150}},
         {{140, 150}}},
    };
    for (const Case& c : cases) {
        scene = std::make_unique<UiScene>(kWidth, kHeight);
        Image& image = AddImage("Bar", kMiddleBox, Color::White());
        image.SetFillMethod(c.method);
        image.SetFillAmount(c.amount);
        image.SetFillOrigin(c.origin);
        image.SetFillClockwise(c.clockwise);
        Draw();
        ExpectColor(Pixel(c.lit[0], c.lit[1]), {255, 255, 255, 255}, c.name);
        ExpectColor(Pixel(c.dark[0], c.dark[1]), {0, 0, 0, 255}, c.name);
    }
}

TEST_F(UiRender, EmptyFillDrawsNothingAndFullFillDrawsAll) {
    Image& image = AddImage("Bar", kMiddleBox, Color::White());
    image.SetFillMethod(UiFillMethod::Radial);
    image.SetFillAmount(0.0f);
    Draw();
    ExpectColor(Pixel(108, 192), {0, 0, 0, 255}, "empty");
    image.SetFillAmount(1.0f);
    Draw();
    // This pixel is where the sweep starts and ends, so a full fill must leave no seam there.
    ExpectColor(Pixel(108, 150), {255, 255, 255, 255}, "full, on the origin line");
}

TEST_F(UiRender, LabelDrawsTextInsideItsRectangle) {
    SceneObject& caption =
        scene->Rect("Caption", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 300}});
    Label& label = caption.Add<Label>();
    label.SetFontSize(200);  // 40 px
    label.SetText("<color=#FF0000>HH</color>");
    Draw();
    int red = 0, outside = 0;
    std::vector<unsigned char> pixels(kWidth * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const unsigned char* p = &pixels[(y * kWidth + x) * 4];
            // 1000 × 300 units are 200 × 60 px around (108, 192): x 8..207 and y 162..221.
            const bool inRect = x >= 8 && x < 208 && y >= 162 && y < 222;
            // Strict limits count solid glyph pixels and skip the soft edges. The red can only
            // come from the colour tag, as no label colour is set.
            if (p[0] > 200 && p[1] < 40) ++red;
            // A single nonzero channel counts, so even a faint edge outside the rectangle fails
            // the test.
            if (!inRect && (p[0] | p[1] | p[2])) ++outside;
        }
    }
    EXPECT_GT(red, 200);  // two 40 px capitals
    EXPECT_EQ(outside, 0);
}

TEST_F(UiRender, OutlineAndShadowSurroundTheText) {
    struct Case {
        const char* name;
        bool outline;
        bool shadow;
        int minGreen;  // pixels of the outline / shadow colour
    };
    const Case cases[] = {
        {"plain", false, false, 0}, {"outline", true, false, 100}, {"shadow", false, true, 100}};
    // Starts at -1 so that the last check fails if the plain case never ran.
    int plainGreen = -1;
    for (const Case& c : cases) {
        scene = std::make_unique<UiScene>(kWidth, kHeight);
        SceneObject& caption = scene->Rect("Caption", kMiddleBox);
        Label& label = caption.Add<Label>();
        label.SetFontSize(200);
        label.SetColor(Color(1, 0, 0, 1));
        label.SetText("HI");
        if (c.outline) label.SetOutline(Color(0, 1, 0, 1), 10);       // 2 px
        if (c.shadow) label.SetShadow(Color(0, 1, 0, 1), {25, -25});  // 5 px down-right
        Draw();
        std::vector<unsigned char> pixels(kWidth * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        int green = 0;
        // The text is red and both effects are green, so a mostly green pixel comes from an
        // outline or shadow; each match adds 1.
        for (std::size_t i = 0; i < pixels.size(); i += 4) green += pixels[i + 1] > 200 && pixels[i] < 60;
        if (!c.outline && !c.shadow) plainGreen = green;
        EXPECT_GE(green, c.minGreen) << c.name;
    }
    // Zero green without effects shows that the 100 pixels asked of the other cases come from the
    // effects.
    EXPECT_EQ(plainGreen, 0);
}

TEST_F(UiRender, HigherSortOrderCanvasDrawsOnTop) {
    SceneObject& top = scene->world.CreateObject("Top");
    top.Add<Canvas>().SetSortOrder(2);
    AddImage("Green", kMiddleBox, Color(0, 1, 0, 1), &top);
    // Creation order alone would put this image on top, so only the sort order can make green win.
    AddImage("Red", kMiddleBox, Color(1, 0, 0, 1));  // on the default canvas, created later
    Draw();
    ExpectColor(Pixel(108, 192), {0, 255, 0, 255}, "green canvas wins");
}

}  // namespace
