// Trigger volumes: one enter call per entry, on both objects.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scene_test_support.hpp"

namespace {

using platform::Collider;
using platform::ColliderShape;
using platform::GameObject;
using platform::Vector3;
using scene_testing::HeadlessApp;
using scene_testing::HookLog;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Destroys every "Bug" that enters, as the net's catcher does.
struct Catcher : platform::Component {
  int caught = 0;
  void OnTriggerEnter(Collider& other) override {
    if (other.gameObject().tag != "Bug") return;
    ++caught;
    scene().Destroy(&other.gameObject());
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  std::vector<std::string> log;
  HeadlessApp h;

  GameObject* Body(const std::string& name, Vector3 at, bool trigger, float radius = 0.5f) {
    GameObject* o = h.scene().CreateObject(name);
    o->transform.localPosition = at;
    auto* c = o->AddComponent<Collider>();
    c->isTrigger = trigger;
    c->radius = radius;
    return o;
  }
  std::vector<std::string> Contacts() {
    std::vector<std::string> found;
    for (const auto& line : std::exchange(log, {})) {
      if (line.find("OnTriggerEnter") != std::string::npos) found.push_back(line);
    }
    return found;
  }
};

TEST_F(PhysicsTest, EnteringFiresOnceForBothObjectsAndAgainAfterLeaving) {
  GameObject* net = Body("Net", {0, 0, 0}, true);
  GameObject* bug = Body("Bug", {5, 0, 0}, false);
  net->AddComponent<HookLog>(&log, "net");
  bug->AddComponent<HookLog>(&log, "bug");
  h.Frames(1);
  EXPECT_THAT(Contacts(), IsEmpty());

  bug->transform.localPosition = {0.9f, 0, 0};  // touching: 0.9 <= 0.5 + 0.5
  h.Frames(1);
  EXPECT_THAT(Contacts(), ElementsAre("net.OnTriggerEnter:Bug", "bug.OnTriggerEnter:Net"));
  h.Frames(3);  // staying inside
  EXPECT_THAT(Contacts(), IsEmpty());

  bug->transform.localPosition = {1.1f, 0, 0};
  h.Frames(1);
  bug->transform.localPosition = {0.2f, 0, 0};
  h.Frames(1);
  EXPECT_THAT(Contacts(), ElementsAre("net.OnTriggerEnter:Bug", "bug.OnTriggerEnter:Net"));
}

TEST_F(PhysicsTest, OnlyPairsWithATriggerAndEnabledActiveCollidersMeet) {
  GameObject* a = Body("A", {0, 0, 0}, false);
  GameObject* b = Body("B", {0.1f, 0, 0}, false);
  a->AddComponent<HookLog>(&log, "a");
  b->AddComponent<HookLog>(&log, "b");
  GameObject* hidden = Body("Hidden", {0, 0.1f, 0}, true);
  hidden->SetActive(false);
  GameObject* off = Body("Off", {0.1f, 0.1f, 0}, true);
  off->GetComponent<Collider>()->SetEnabled(false);
  h.Frames(2);
  EXPECT_THAT(Contacts(), IsEmpty());
  off->GetComponent<Collider>()->SetEnabled(true);
  h.Frames(1);
  EXPECT_THAT(Contacts(), ElementsAre("a.OnTriggerEnter:Off", "b.OnTriggerEnter:Off"));
}

TEST_F(PhysicsTest, ShapesAndScaleDecideTheOverlap) {
  struct Case {
    ColliderShape netShape;
    ColliderShape bugShape;
    Vector3 bugAt;
    float netScale;
    bool meets;
  };
  const Case cases[] = {
      {ColliderShape::Circle, ColliderShape::Circle, {0, 0, 50}, 1, true},  // z ignored
      {ColliderShape::Sphere, ColliderShape::Circle, {0, 0, 50}, 1, true},  // a circle in the pair
      {ColliderShape::Sphere, ColliderShape::Sphere, {0, 0, 50}, 1, false},
      {ColliderShape::Sphere, ColliderShape::Sphere, {0.6f, 0.6f, 0}, 1, true},
      {ColliderShape::Circle, ColliderShape::Circle, {2.4f, 0, 0}, 1, false},
      {ColliderShape::Circle, ColliderShape::Circle, {2.4f, 0, 0}, 4, true},  // radius 2 + 0.5
  };
  for (const Case& c : cases) {
    HeadlessApp local;
    GameObject* net = local.scene().CreateObject("Net");
    net->transform.localScale = {c.netScale, 1, 1};
    auto* trigger = net->AddComponent<Collider>();
    trigger->isTrigger = true;
    trigger->shape = c.netShape;
    auto* catcher = net->AddComponent<Catcher>();
    GameObject* bug = local.scene().CreateObject("Bug");
    bug->tag = "Bug";
    bug->transform.localPosition = c.bugAt;
    bug->AddComponent<Collider>()->shape = c.bugShape;
    local.Frames(1);
    EXPECT_EQ(catcher->caught == 1, c.meets) << "bug at " << c.bugAt.x << "," << c.bugAt.z;
  }
}

TEST_F(PhysicsTest, ABugCaughtByOneTriggerIsNotCaughtAgainByAnother) {
  auto* first = Body("Net1", {0, 0, 0}, true)->AddComponent<Catcher>();
  auto* second = Body("Net2", {0.2f, 0, 0}, true)->AddComponent<Catcher>();
  GameObject* bug = Body("Bug", {0.1f, 0, 0}, false);
  bug->tag = "Bug";
  GameObject* leaf = Body("Leaf", {0.1f, 0, 0}, false);  // not a bug: ignored, kept
  h.Frames(1);
  EXPECT_EQ(first->caught + second->caught, 1);
  EXPECT_EQ(h.scene().Find("Bug"), nullptr);
  EXPECT_EQ(h.scene().Find("Leaf"), leaf);
  EXPECT_EQ(h.scene().physics.contactCount(), 3u);  // Net1-Net2, Net1-Leaf, Net2-Leaf
}

TEST_F(PhysicsTest, ASwipeThroughThreeBugsCatchesEachOnce) {
  auto* catcher = Body("Net", {-10, 0, 0}, true, 1.0f)->AddComponent<Catcher>();
  for (float x : {0.0f, 3.0f, 6.0f}) Body("Bug", {x, 0, 0}, false)->tag = "Bug";
  GameObject* net = &catcher->gameObject();
  for (int i = 0; i <= 20; ++i) {
    net->transform.localPosition = {static_cast<float>(i) * 0.5f - 1, 0, 0};
    h.Frames(1);
  }
  EXPECT_EQ(catcher->caught, 3);
  EXPECT_TRUE(h.scene().FindGameObjectsWithTag("Bug").empty());
}

}  // namespace
