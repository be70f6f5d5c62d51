/*
 * Tests a set of small engine helpers against a real host and scene: the input switch, screen
 * size, camera visibility, UI rectangles and lookups by name. Each test builds its objects through
 * the fixture, sets device or camera values and compares the results with hand-worked numbers. The
 * input hold and the UI camera live in static state of the tools, outside the fixture, so they are
 * released before the host goes down. Screen tests write straight into the host's device, which
 * the tools then read.
 */
#include <gtest/gtest.h>

#include "core/tools/BoundsTool.h"
#include "core/tools/CUtilityUGUITools.h"
#include "core/tools/CameraTool.h"
#include "core/tools/EventSystemTool.h"
#include "core/tools/SceneTool.h"
#include "core/tools/ScreenTool.h"
#include "core/tools/SkinnedTool.h"
#include "core/tools/TransformExtension.h"
#include "core/tools/TransformUtility.h"
#include "platform/scene/Camera.h"
#include "platform/kernel/Log.h"
#include "platform/scene/ObjectLayer.h"
#include "platform/ui/RectTransform.h"
#include "support/HostFixture.h"

namespace QXGame {
namespace {

using Platform::Camera;
using Platform::GameObject;
using Platform::GameObjectRef;
using Platform::RectTransform;
using Platform::Vec2;
using Platform::Vec3;

class SmallToolsTest : public Testing::HostFixture {
protected:
    void TearDown() override {
        // Both resets come before the base TearDown, while the host and its cameras still exist.
        // Left in place, they would reach the next test as a held switch or a pointer to a camera
        // of this one.
        EventSystemTool::EnableEventSystem();
        TransformUtility::SetUGUICamera(nullptr);
        HostFixture::TearDown();
    }
    // Without a parent the object becomes a root of the scene, which the scene lookup tests depend
    // on.
    GameObject* Make(const char* name, GameObject* parent = nullptr) {
        return GetScene().Create(name, parent ? parent->Ref() : GameObjectRef{}).Get();
    }
    // An orthographic camera at the origin seeing x and y in -10..10 on a 1000 x 1000 picture.
    Camera* MakeCamera(const char* name) {
        // 1000 pixels over 20 units make 50 pixels per unit, with pixel 500, 500 on the axis.
        // World x 5 therefore lies at pixel 5 * 50 + 500 = 750. Tests below rely on these figures.
        auto* camera = Make(name)->AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 10.0f;
        camera->pixelWidthOverride = 1000;
        camera->pixelHeightOverride = 1000;
        camera->nearClipPlane = 1.0f;
        camera->farClipPlane = 100.0f;
        return camera;
    }
};

// ---- the input switch ----

TEST_F(SmallToolsTest, InputSwitchIsOneSlotNotACounter) {
    auto& input = GetHost().Input();
    EventSystemTool::EnableEventSystem();  // nothing held: no change
    EXPECT_TRUE(input.Enabled());
    EXPECT_FALSE(EventSystemTool::IsHolding());

    EventSystemTool::DisableEventSystem();
    EventSystemTool::DisableEventSystem();
    EXPECT_FALSE(input.Enabled());
    EventSystemTool::EnableEventSystem();  // one enable ends both disables
    EXPECT_TRUE(input.Enabled());
    EventSystemTool::EnableEventSystem();
    EXPECT_TRUE(input.Enabled());

    // Input switched off by someone else is not this tool's to switch on.
    input.SetEnabled(false);
    // Nothing is held at this point, so the call has to leave the foreign setting alone.
    EventSystemTool::EnableEventSystem();
    EXPECT_FALSE(input.Enabled());
    input.SetEnabled(true);
}

// The hold belongs to the host it was taken on. Once that host is replaced, IsHolding turns false,
// and a new disable must act on the new host instead of being taken for a repeat.
TEST_F(SmallToolsTest, AHeldSwitchOfAGoneHostIsForgotten) {
    EventSystemTool::DisableEventSystem();
    EXPECT_TRUE(EventSystemTool::IsHolding());
    Recreate(Testing::TestHostOptions());
    EXPECT_FALSE(EventSystemTool::IsHolding());
    EventSystemTool::DisableEventSystem();  // holds the new host's switch
    // The input object is fetched again through GetHost, since a reference taken before Recreate
    // would belong to the old host.
    EXPECT_FALSE(GetHost().Input().Enabled());
    EventSystemTool::EnableEventSystem();
    EXPECT_TRUE(GetHost().Input().Enabled());
}

// ---- screen ----

TEST_F(SmallToolsTest, ResolutionKeepsAspectInSinglePrecision) {
    // The screen size is the base of the calculation and the resolution fields receive the result.
    // Each case starts again from 1080 x 2340; if the 750 x 1624 of the first case became the
    // base, width 1080 would give 2338 in the second.
    auto& device = GetHost().Device();
    device.screenWidth = 1080;
    device.screenHeight = 2340;
    device.fullScreen = false;
    struct Case {
        int32_t width;
        int32_t height;
    };
    // 2340 / (1080 / 750) is just below 1625 in single precision.
    const Case cases[] = {{750, 1624}, {1080, 2340}, {540, 1170}, {720, 1560}};
    for (const auto& c : cases) {
        ScreenTool::SetResolutionKeepAspect(c.width);
        EXPECT_EQ(device.resolutionWidth, c.width);
        EXPECT_EQ(device.resolutionHeight, c.height) << c.width;
        // Changing the resolution must carry over the current full screen setting, which was set
        // to false above.
        EXPECT_FALSE(device.fullScreen);
    }
}

TEST_F(SmallToolsTest, ResolutionRefusesWidthsThatGiveNoHeight) {
    auto& device = GetHost().Device();
    // Sets a known resolution first, so that a refused call can be recognised by 720 x 1560 still
    // being there.
    device.SetResolution(720, 1560, true);
    Platform::ScopedLogCapture capture;
    ScreenTool::SetResolutionKeepAspect(0);
    ScreenTool::SetResolutionKeepAspect(-10);
    device.screenWidth = 0;  // a display that reports no width
    ScreenTool::SetResolutionKeepAspect(750);
    // One error for each refused call: width 0, width -10, and a valid width on a screen without
    // one.
    EXPECT_EQ(capture.Count(Platform::LogLevel::Error), 3);
    EXPECT_EQ(device.resolutionWidth, 720);
    EXPECT_EQ(device.resolutionHeight, 1560);
}

TEST_F(SmallToolsTest, ScreenDiagonal) {
    auto& device = GetHost().Device();
    device.screenWidth = 1080;
    device.screenHeight = 2340;
    device.dpi = 400.0f;
    // The diagonal is the root of 1080² + 2340², about 2577.2 pixels. Divided by 400 dpi that is
    // 6.443 inches, and by the fallback of 96 it is 26.846.
    EXPECT_NEAR(ScreenTool::GetScreenDiagonalInches(), 6.443f, 0.001f);
    device.dpi = 0.0f;  // no density reported: 96
    EXPECT_NEAR(ScreenTool::GetScreenDiagonalInches(), 26.846f, 0.001f);
    device.dpi = -1.0f;
    EXPECT_NEAR(ScreenTool::GetScreenDiagonalInches(), 26.846f, 0.001f);
}

// ---- cameras ----

TEST_F(SmallToolsTest, InScreenTestsUseTheViewportAndDepth) {
    Camera* camera = MakeCamera("Main");
    // Runs the same points through both tools. They agree on the viewport test, where the offset
    // widens the 0..1 range on each side, and differ in depth: CameraTool wants the point strictly
    // between the clip planes, ScreenTool just in front of the camera. For x = 10.5 the viewport
    // value is (10.5 + 10) / 20 = 1.025, outside at offset 0 but inside at 0.05.
    struct Case {
        Vec3 point;
        float offset;
        bool camera;  // near < z < far
        bool screen;  // z > 0
    };
    const Case cases[] = {
        {{0, 0, 50}, 0.0f, true, true},
        {{10, 10, 50}, 0.0f, true, true},     // the far corner of the view, edges included
        {{10.5f, 0, 50}, 0.0f, false, false},  // viewport x 1.025
        {{10.5f, 0, 50}, 0.05f, true, true},   // within the safe offset
        {{-12, 0, 50}, 0.05f, false, false},   // viewport x -0.1, past the safe offset
        {{0, 0, 0.5f}, 0.0f, false, true},     // nearer than the near plane, still in front
        {{0, 0, -1}, 0.0f, false, false},
        {{0, 0, 100}, 0.0f, false, true},      // on the far plane: not strictly inside
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << "," << c.point.z);
        EXPECT_EQ(CameraTool::IsInScreenByWorldPosition(*camera, c.point, c.offset), c.camera);
        EXPECT_EQ(ScreenTool::IsInScreenByWorldPosition(*camera, c.point, c.offset), c.screen);
    }
}

// A layer is tested as one bit of the mask. INT32_MIN has only bit 31 set, so it checks that the
// sign bit works like the others, and -1 has all bits set.
TEST_F(SmallToolsTest, CullingMaskBits) {
    EXPECT_TRUE(CameraTool::IsContainCullingMask(1 << 5, 5));
    EXPECT_FALSE(CameraTool::IsContainCullingMask(1 << 5, 4));
    EXPECT_TRUE(CameraTool::IsContainCullingMask(1 << 5, 37));  // layer mod 32
    EXPECT_TRUE(CameraTool::IsContainCullingMask(INT32_MIN, 31));
    EXPECT_TRUE(CameraTool::IsContainCullingMask(-1, 0));
    EXPECT_FALSE(CameraTool::IsContainCullingMask(0, 0));
}

TEST_F(SmallToolsTest, TargetCameraMustSeeTheTargetAndRenderItsLayer) {
    // The three cameras share position and view, so layer mask and enabled state alone decide
    // between them until the target moves.
    Camera* uiOnly = MakeCamera("UICamera");
    uiOnly->cullingMask = 1 << 5;
    Camera* world = MakeCamera("WorldCamera");
    world->cullingMask = 1 << 0;
    Camera* off = MakeCamera("OffCamera");
    off->SetEnabled(false);

    GameObject* target = Make("Target");
    target->SetLocalPosition({1, 1, 10});
    // The target has no ObjectLayer component yet and is treated as being on layer 0.
    EXPECT_EQ(CameraTool::GetTargetTransformCamera(target), world);  // layer 0 (Default)
    target->AddComponent<Platform::ObjectLayer>()->layer = 5;
    EXPECT_EQ(CameraTool::GetTargetTransformCamera(target), uiOnly);
    target->GetComponent<Platform::ObjectLayer>()->layer = 9;  // in view, but no camera renders layer 9
    EXPECT_EQ(CameraTool::GetTargetTransformCamera(target), nullptr);
    off->SetEnabled(true);  // renders everything, but the first match in creation order wins
    // A mask of -1 includes layer 9, which the single-bit masks of the other two cameras leave
    // out.
    off->cullingMask = -1;
    EXPECT_EQ(CameraTool::GetTargetTransformCamera(target), off);
    // The cameras see x from -10 to 10, so at x = 50 even the camera that renders each layer must
    // not be returned.
    target->SetLocalPosition({50, 0, 10});  // out of every view
    EXPECT_EQ(CameraTool::GetTargetTransformCamera(target), nullptr);
    EXPECT_EQ(CameraTool::GetTargetTransformCamera(nullptr), nullptr);
}

// ---- UI rectangles ----

TEST_F(SmallToolsTest, BoundsOfAUIRectangleInRootSpace) {
    GameObject* root = Make("Canvas");
    root->SetLocalScale({2, 2, 1});
    GameObject* panel = Make("Panel", root);
    panel->SetLocalPosition({10, 20, 0});
    panel->SetLocalScale({0.5f, 0.5f, 1});
    GameObject* box = Make("Box", panel);
    box->SetLocalPosition({4, 0, 0});
    auto* rect = box->AddComponent<RectTransform>();
    rect->sizeDelta = {100, 40};
    // With the pivot on the left edge at half height, the box reaches 100 units to the right of
    // its position and 20 up and down.
    rect->pivot = {0, 0.5f};

    const Platform::Bounds bounds = BoundsTool::GetBounds(root, box);
    // In panel space the box spans x 4..104, y -20..20; halved into root space and moved by 10, 20.
    EXPECT_EQ(bounds.Min(), (Vec3{12, 10, 0}));
    // The far x is 10 + 104 * 0.5 = 62 and the near one 10 + 4 * 0.5 = 12. The root's own scale of
    // 2 does not enter, because the result is measured inside the root.
    EXPECT_EQ(bounds.Max(), (Vec3{62, 30, 0}));
    EXPECT_EQ(BoundsTool::GetBounds(root, panel), Platform::Bounds{});  // not a UI rectangle
    EXPECT_EQ(BoundsTool::GetBounds(root, nullptr), Platform::Bounds{});
}

// The offset is the move that brings the rectangle back inside, with its sign giving the
// direction. An edge lying exactly on the border counts as inside.
TEST_F(SmallToolsTest, UIInScreenGivesTheShiftBackIntoTheArea) {
    GameObject* root = Make("Canvas");
    GameObject* tip = Make("Tip", root);
    auto* rect = tip->AddComponent<RectTransform>();
    rect->sizeDelta = {100, 50};
    const Platform::Rect area{-400, -300, 800, 600};
    struct Case {
        Vec3 position;
        Vec2 offset;
        bool inside;
    };
    // The area spans x -400..400 and y -300..300, and the tip reaches 50 and 25 units from its
    // centre. At x = -380 its left edge is at -430, so it must move by +30. The case at -390, 290
    // leaves on two sides and gets both shifts at once, 40 and -15.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0}, true},
        {{-380, 0, 0}, {30, 0}, false},    // left edge at -430
        {{390, 0, 0}, {-40, 0}, false},    // right edge at 440
        {{0, -290, 0}, {0, 15}, false},    // bottom edge at -315
        {{0, 290, 0}, {0, -15}, false},    // top edge at 315
        {{-390, 290, 0}, {40, -15}, false},
        {{350, 275, 0}, {0, 0}, true},     // touching the corner
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position.x << "," << c.position.y);
        tip->SetLocalPosition(c.position);
        // Filled with 99 so that a tip already inside has to write zeros rather than leave the
        // value untouched.
        Vec2 offset{99, 99};
        EXPECT_EQ(CUtility::UGUITools::UIInScreen(*tip, area, *root, offset), c.inside);
        EXPECT_FLOAT_EQ(offset.x, c.offset.x);
        EXPECT_FLOAT_EQ(offset.y, c.offset.y);
    }
}

TEST_F(SmallToolsTest, ScreenPointsOntoARectanglePlane) {
    GameObject* canvas = Make("Canvas");
    canvas->SetLocalPosition({0, 0, 20});
    GameObject* slot = Make("Slot", canvas);
    slot->SetLocalPosition({2, 3, 0});
    slot->SetLocalScale({2, 2, 1});

    // No camera: a screen-space canvas, pixels are world units.
    Vec3 world;
    // The overloads without a camera argument use the one given to SetUGUICamera. None is set yet,
    // so the pixel position is taken as world x and y, and z comes from the rectangle's plane at
    // 20.
    EXPECT_TRUE(TransformUtility::ScreenPointToWorldPointInRectangle(*slot, {120, 80}, world));
    EXPECT_EQ(world, (Vec3{120, 80, 20}));
    Vec2 local;
    EXPECT_TRUE(TransformUtility::ScreenPointToLocalPointInRectangle(*slot, {120, 80}, local));
    // The slot sits at 2, 3 with scale 2, so the local point is (120 - 2) / 2 = 59 and (80 - 3) /
    // 2 = 38.5.
    EXPECT_EQ(local, (Vec2{59, 38.5f}));
    EXPECT_EQ(TransformUtility::WorldToScreenPoint(nullptr, {5, 6, 7}), (Vec3{5, 6, 7}));

    // Through the UI camera: the screen centre lands on the camera's axis.
    Camera* camera = MakeCamera("UICamera");
    // From here on the same calls cast a ray through this camera, until the fixture's TearDown
    // clears it.
    TransformUtility::SetUGUICamera(camera);
    EXPECT_TRUE(TransformUtility::ScreenPointToWorldPointInRectangle(*slot, {500, 500}, world));
    EXPECT_EQ(world, (Vec3{0, 0, 20}));
    // At 50 pixels per unit, 750 / 50 - 10 = 5 and 1000 / 50 - 10 = 10.
    EXPECT_TRUE(TransformUtility::ScreenPointToWorldPointInRectangle(*slot, {750, 1000}, world));
    EXPECT_EQ(world, (Vec3{5, 10, 20}));
    // The way back must give the same pixel; z is then the distance in front of the camera, not a
    // pixel value.
    const Vec3 screen = TransformUtility::WorldToScreenPoint(camera, {5, 10, 20});
    EXPECT_EQ(screen, (Vec3{750, 1000, 20}));

    // A plane behind the camera is missed.
    canvas->SetLocalPosition({0, 0, -5});
    // The camera looks along +z, so a plane at z = -5 cannot be hit. The world point must be
    // zeroed and not keep the 5, 10, 20 of the last success.
    EXPECT_FALSE(TransformUtility::ScreenPointToWorldPointInRectangle(*slot, {500, 500}, world));
    EXPECT_EQ(world, Vec3{});
    EXPECT_FALSE(TransformUtility::ScreenPointToLocalPointInRectangle(*slot, {500, 500}, local));
}

TEST_F(SmallToolsTest, PerspectiveCameraProjects) {
    auto* camera = Make("Eye")->AddComponent<Camera>();
    camera->fieldOfView = 90.0f;
    camera->pixelWidthOverride = 800;
    camera->pixelHeightOverride = 800;
    // At depth 10 a 90 degree view spans -10..10.
    const Vec3 v = camera->WorldToViewportPoint({5, -10, 10});
    EXPECT_NEAR(v.x, 0.75f, 1e-5f);
    EXPECT_NEAR(v.y, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(v.z, 10.0f);
    GameObject* plane = Make("Plane");
    plane->SetLocalPosition({0, 0, 10});
    Vec3 world;
    // Pixel 600 of 800 is viewport 0.75, so this call undoes the projection above. The camera is
    // passed in directly, and SetUGUICamera is not needed.
    EXPECT_TRUE(TransformUtility::ScreenPointToWorldPointInRectangle(*plane, {600, 0}, camera, world));
    EXPECT_NEAR(world.x, 5.0f, 1e-4f);
    EXPECT_NEAR(world.y, -10.0f, 1e-4f);
    EXPECT_NEAR(world.z, 10.0f, 1e-4f);
}

// ---- scenes and nodes ----

TEST_F(SmallToolsTest, SceneRootsAreFoundInTheNamedLoadedScenes) {
    // A loaded scene is represented here by a root object carrying its name, with the scene's top
    // objects as its children. Two roots are called BusinessScene and both contain Buildings; the
    // lookup must return the one from the first.
    GameObject* business = Make("BusinessScene");
    Make("Map", business);
    GameObject* first = Make("Buildings", business);
    GameObject* again = Make("BusinessScene");
    Make("Buildings", again);
    GameObject* other = Make("LiveScene");
    Make("Stage", other);
    Make("Buildings");  // a root of no loaded scene

    EXPECT_EQ(SceneTool::GetSceneTransformRoot("BusinessScene", "Buildings").Get(), first);
    // Stage exists, but under LiveScene, so the scene name has to limit the search. A failed
    // lookup returns a handle that is not alive.
    EXPECT_FALSE(SceneTool::GetSceneTransformRoot("BusinessScene", "Stage").IsAlive());
    EXPECT_FALSE(SceneTool::GetSceneTransformRoot("Nowhere", "Map").IsAlive());
    // Only the top objects of a scene count, not deeper ones.
    Make("Deep", first);
    EXPECT_FALSE(SceneTool::GetSceneTransformRoot("BusinessScene", "Deep").IsAlive());
}

// The search starts with the given node itself and follows each branch to its end before it turns
// to the next sibling.
TEST_F(SmallToolsTest, FindChildRecursionIsDepthFirst) {
    GameObject* root = Make("Armature");
    GameObject* hips = Make("Hips", root);
    GameObject* spine = Make("Spine", hips);
    GameObject* hand = Make("Hand", spine);
    Make("Hand", root);  // a later sibling of the same name loses to the deeper first branch
    EXPECT_EQ(SkinnedTool::FindChildRecursion(root, "Hand"), hand);
    EXPECT_EQ(SkinnedTool::FindChildRecursion(root, "Armature"), root);
    EXPECT_EQ(SkinnedTool::FindChildRecursion(hips, "Spine"), spine);
    // The search only goes down, so an ancestor is not found from below.
    EXPECT_EQ(SkinnedTool::FindChildRecursion(spine, "Hips"), nullptr);
    EXPECT_EQ(SkinnedTool::FindChildRecursion(nullptr, "Hand"), nullptr);
}

TEST_F(SmallToolsTest, ResetOrigin) {
    GameObject* node = Make("View");
    // Position, rotation and scale all start away from their defaults, so a field left out of the
    // reset would show.
    node->SetLocalPosition({1, 2, 3});
    node->SetLocalEulerAngles({0, 0, 45});
    node->SetLocalScale({3, 3, 3});
    TransformExtension::ResetOrigin(node);
    EXPECT_EQ(node->LocalPosition(), Vec3::Zero());
    EXPECT_EQ(node->LocalEulerAngles(), Vec3::Zero());
    EXPECT_EQ(node->LocalScale(), Vec3::One());
    // Passing null must be accepted and do nothing; the test passes here simply by getting to the
    // end.
    TransformExtension::ResetOrigin(nullptr);
}

}  // namespace
}  // namespace QXGame
