/*
 * Exercises an event bus that maps a name to an ordered chain of listeners and calls them with
 * typed arguments. The first listener in a chain fixes its signature, and a mismatch when adding,
 * removing or publishing throws. Most tests register recorders that append to one shared log, then
 * compare the log with the expected call order. Later tests change the chain while it is being
 * published, pass handles to objects that die, and check the dispatcher that owns the shared bus.
 */
#include "core/events/EventManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "platform/engine/Engine.h"

namespace {

// Records what each listener received, in call order.
struct Recorder {
  // Points to the fixture's log, so recorders with different names write into one sequence and
  // their relative order can be compared.
  std::vector<std::string>* log = nullptr;
  std::string name;

  void OnNone() { log->push_back(name); }
  void OnFloat(float value) { log->push_back(name + ":" + std::to_string(value)); }
  void OnOther() { log->push_back(name + ":other"); }
  void OnText(const std::string& text) { log->push_back(name + ":" + text); }
  // Joins the three arguments without separators, and std::to_string prints a float with six
  // decimals, so 4, true and 0.5 become "4t0.500000".
  void OnThree(int a, bool b, float c) {
    log->push_back(name + ":" + std::to_string(a) + (b ? "t" : "f") + std::to_string(c));
  }
};

// Adds nothing of its own. It exists so that a listener can be registered through a derived
// pointer and removed through the base.
struct DerivedRecorder : Recorder {};

class EventManagerTest : public ::testing::Test {
 protected:
  // The caller keeps the returned recorder in a local variable and registers that variable's
  // address, so events may be published only while it is in scope.
  Recorder Make(const char* name) { return Recorder{&log, name}; }

  // Turns a signature error into its text and anything without an error into "no error", so a
  // table can compare strings. Other exception types pass through and fail the test.
  std::string ErrorOf(const std::function<void()>& call) {
    try {
      call();
    } catch (const EventSignatureError& e) {
      return e.what();
    }
    return "no error";
  }

  EventManager bus;
  std::vector<std::string> log;
};

TEST_F(EventManagerTest, PublishingAnUnknownNameDoesNothing) {
  bus.TriggerEvent("Nobody");
  bus.TriggerEvent("Nobody", 1.0f);
  EXPECT_FALSE(bus.IsContainsEvent("Nobody"));
}

TEST_F(EventManagerTest, ListenersRunInRegistrationOrderAndTwiceAddedRunsTwice) {
  Recorder a = Make("a"), b = Make("b");
  bus.AddEventListener("Ev", &Recorder::OnNone, &a);
  bus.AddEventListener("Ev", &Recorder::OnNone, &b);
  // The same method on the same object is added a second time on purpose. The bus does not merge
  // duplicates, so the chain becomes a, b, a.
  bus.AddEventListener("Ev", &Recorder::OnNone, &a);
  bus.TriggerEvent("Ev");
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
}

TEST_F(EventManagerTest, RemovalTakesTheLastOccurrence) {
  Recorder a = Make("a"), b = Make("b");
  bus.AddEventListener("Ev", &Recorder::OnNone, &a);
  bus.AddEventListener("Ev", &Recorder::OnNone, &b);
  bus.AddEventListener("Ev", &Recorder::OnNone, &a);
  // The chain is a, b, a. Dropping the last a leaves a, b, whereas dropping the first would leave
  // b, a, so the log tells the two apart.
  bus.RemoveEventListener("Ev", &Recorder::OnNone, &a);
  bus.TriggerEvent("Ev");
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST_F(EventManagerTest, EqualityIsSameMethodOnSameObject) {
  Recorder a = Make("a"), b = Make("b");
  DerivedRecorder d;
  d.log = &log;
  d.name = "d";
  bus.AddEventListener("Ev", &Recorder::OnNone, &a);
  bus.AddEventListener("Ev", &Recorder::OnNone, &d);

  // A removal needs both the method and the object to match. These two calls each get one of them
  // wrong, and neither throws, since the signature is right and an absent listener is simply
  // ignored.
  bus.RemoveEventListener("Ev", &Recorder::OnNone, &b);   // other object
  bus.RemoveEventListener("Ev", &Recorder::OnOther, &a);  // other method
  bus.TriggerEvent("Ev");
  EXPECT_EQ(log, (std::vector<std::string>{"a", "d"}));

  // A callback built afresh for the same method and object removes the registered one, also
  // when the object is reached through its base.
  bus.RemoveEventListener("Ev", Callback<>(&Recorder::OnNone, static_cast<Recorder*>(&d)));
  bus.RemoveEventListener("Ev", Callback<>(&Recorder::OnNone, &a));
  log.clear();
  bus.TriggerEvent("Ev");
  EXPECT_TRUE(log.empty());
}

// Kept at namespace level because a plain function has no object or capture to count in. The test
// resets it before use so that repeated runs start from zero.
int freeCalls = 0;
void FreeListener(float) { ++freeCalls; }

TEST_F(EventManagerTest, FreeFunctionsAndTokenCallbacksCompareByIdentity) {
  freeCalls = 0;
  int tokenA = 0, tokenB = 0;
  int lambdaCalls = 0;
  bus.AddEventListener("Ev", &FreeListener);
  // A lambda can't be compared with another, so the address passed beside it serves as its
  // identity. Whoever registers one has to keep that address to be able to remove it.
  bus.AddEventListener("Ev", Callback<float>([&](float) { ++lambdaCalls; }, &tokenA));
  // Has the right signature but another token, so nothing is removed and the publication below
  // still reaches the first lambda.
  bus.RemoveEventListener("Ev", Callback<float>([](float) {}, &tokenB));
  bus.TriggerEvent("Ev", 1.0f);
  EXPECT_EQ(freeCalls, 1);
  EXPECT_EQ(lambdaCalls, 1);

  // The body of this lambda is different and empty, yet it removes the registered one, because the
  // token alone is compared. After both removals the counters stay at 1.
  bus.RemoveEventListener("Ev", Callback<float>([](float) {}, &tokenA));
  bus.RemoveEventListener("Ev", &FreeListener);
  bus.TriggerEvent("Ev", 1.0f);
  EXPECT_EQ(freeCalls, 1);
  EXPECT_EQ(lambdaCalls, 1);
}

TEST_F(EventManagerTest, ArgumentsReachListenersWhateverTheParameterForm) {
  Recorder a = Make("a");
  bus.AddEventListener("Text", &Recorder::OnText, &a);  // takes const std::string&
  bus.AddEventListener("Three", &Recorder::OnThree, &a);
  // Published as a std::string value while the listener takes a const reference. The two match, so
  // a listener may choose either form of parameter without changing the signature.
  bus.TriggerEvent("Text", std::string("hi"));
  bus.TriggerEvent("Three", 4, true, 0.5f);
  EXPECT_EQ(log, (std::vector<std::string>{"a:hi", "a:4t0.500000"}));
}

TEST_F(EventManagerTest, EmptiedNameStaysAndTakesAnyTypeAgain) {
  Recorder a = Make("a");
  bus.AddEventListener("Ev", &Recorder::OnNone, &a);
  bus.RemoveEventListener("Ev", &Recorder::OnNone, &a);
  EXPECT_TRUE(bus.IsContainsEvent("Ev"));
  bus.TriggerEvent("Ev");
  // Once the last listener is gone, the name keeps its entry but no longer has a fixed signature.
  // Publishing first with no argument and then with a float is accepted, and the add below may
  // choose a new type.
  bus.TriggerEvent("Ev", 2.0f);  // an empty chain has no signature to break
  EXPECT_TRUE(log.empty());

  bus.AddEventListener("Ev", &Recorder::OnFloat, &a);
  bus.TriggerEvent("Ev", 2.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"a:2.000000"}));

  // Removing from a name with no entry, or a listener that is absent, changes nothing.
  bus.RemoveEventListener("Other", &Recorder::OnNone, &a);
  EXPECT_FALSE(bus.IsContainsEvent("Other"));
  // Clear drops the names themselves, unlike removing the last listener, which leaves the name
  // known to the bus.
  bus.Clear();
  EXPECT_FALSE(bus.IsContainsEvent("Ev"));
}

TEST_F(EventManagerTest, SignatureErrorsCarryTheirExactTexts) {
  Recorder a = Make("a");
  bus.AddEventListener("Ev", &Recorder::OnNone, &a);
  // Gives the table a second signature with two parameters, one of them a handle type, so the
  // messages also show how nested and multiple type names are written.
  bus.AddEventListener("Pair", Callback<platform::Ref<platform::Transform>, bool>(
                                   [](const platform::Ref<platform::Transform>&, bool) {}, &a));

  // The cases share one bus, which works because a refused call leaves the chains unchanged. Texts
  // are compared character by character, so wording, spacing and type names are all part of the
  // check. The case with 1.0 shows that a literal without a suffix is reported as double and is
  // not converted.
  struct Case {
    const char* name;
    std::function<void()> call;
    std::string text;
  };
  const Case cases[] = {
      {"add", [&] { bus.AddEventListener("Ev", &Recorder::OnFloat, &a); },
       "trying to add incorrect eventCode Is Ev  need Listener eventCode Is Callback , given "
       "listener eventCode Is Callback<float>."},
      {"remove", [&] { bus.RemoveEventListener("Ev", &Recorder::OnFloat, &a); },
       "trying to remove incorrect eventCode Is Ev  need Listener eventCode Is Callback , given "
       "listener eventCode Is Callback<float>."},
      {"publish none", [&] { bus.TriggerEvent("Pair"); },
       "triggerEvnet Pair error : eventCode of parameters are not match."},
      {"publish one", [&] { bus.TriggerEvent("Ev", 1.0f); },
       "triggerEvnet Ev error : eventCode of parameters are not match. Needed type Callback, "
       "given p1 type float."},
      {"publish one as double", [&] { bus.TriggerEvent("Pair", 1.0); },
       "triggerEvnet Pair error : eventCode of parameters are not match. Needed type "
       "Callback<Ref<Transform>, bool>, given p1 type double."},
      {"publish two", [&] { bus.TriggerEvent("Ev", 1, std::string("x")); },
       "triggerEvnet Ev error : eventCode of parameters are not match. Needed typeCallback, "
       "given p1 p2 type [int], [typestring]."},
      {"publish three", [&] { bus.TriggerEvent("Ev", 1, true, 2.0f); },
       "triggerEvnet Ev error : eventCode of parameters are not match. Needed typeCallback, "
       "given p1 p2 p3 type [int], [typebool], [typefloat]."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorOf(c.call), c.text);
  }
  // No listener ran, and the failed add left the chain as it was.
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(bus.FindEntry("Ev")->ListenerCount(), 1u);
  EXPECT_EQ(bus.FindEntry("Ev")->CallbackTypeName(), "Callback");
  bus.TriggerEvent("Ev");
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(EventManagerTest, EventNameWithBracesIsQuotedLiterally) {
  Recorder a = Make("a");
  // The name looks like a formatting placeholder. It has to appear unchanged in the message and
  // must not be replaced by one of the other values.
  bus.AddEventListener("{1}", &Recorder::OnNone, &a);
  EXPECT_EQ(ErrorOf([&] { bus.TriggerEvent("{1}", 1.0f); }),
            "triggerEvnet {1} error : eventCode of parameters are not match. Needed type "
            "Callback, given p1 type float.");
}

// A listener that changes the chain while a publication runs.
struct Unsubscriber {
  EventManager* bus = nullptr;
  std::vector<std::string>* log = nullptr;
  Recorder* late = nullptr;
  // Takes itself out of the chain while it is running. This works from inside because the method
  // and this together identify the registration.
  void RemoveSelf(float) {
    log->push_back("self");
    bus->RemoveEventListener("Ev", &Unsubscriber::RemoveSelf, this);
  }
  // Needs late to be set. It adds that listener and then removes itself, so repeated publications
  // don't add it again.
  void AddLate(float) {
    log->push_back("adder");
    bus->AddEventListener("Ev", &Recorder::OnFloat, late);
    bus->RemoveEventListener("Ev", &Unsubscriber::AddLate, this);
  }
  void ClearAll(float) {
    log->push_back("clear");
    bus->Clear();
  }
};

TEST_F(EventManagerTest, ChangesDuringPublicationTakeEffectNextTime) {
  Recorder a = Make("a"), late = Make("late");
  Unsubscriber u{&bus, &log, &late};
  bus.AddEventListener("Ev", &Unsubscriber::RemoveSelf, &u);
  bus.AddEventListener("Ev", &Unsubscriber::AddLate, &u);
  bus.AddEventListener("Ev", &Recorder::OnFloat, &a);

  // The publication works on a snapshot of self, adder and a, so the late listener is not called
  // yet. Meanwhile the live chain loses self and adder and gains late, which leaves a, late for
  // the second publication.
  bus.TriggerEvent("Ev", 1.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"self", "adder", "a:1.000000"}));
  log.clear();
  bus.TriggerEvent("Ev", 2.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"a:2.000000", "late:2.000000"}));
}

TEST_F(EventManagerTest, ClearingDuringPublicationLetsItFinish) {
  Recorder a = Make("a");
  // The late pointer may be null here because only ClearAll is registered, and it does not use
  // that field.
  Unsubscriber u{&bus, &log, nullptr};
  bus.AddEventListener("Ev", &Unsubscriber::ClearAll, &u);
  bus.AddEventListener("Ev", &Recorder::OnFloat, &a);
  bus.TriggerEvent("Ev", 1.0f);
  // The listener after the clearing one still runs from the snapshot, although the name is already
  // gone from the bus by then.
  EXPECT_EQ(log, (std::vector<std::string>{"clear", "a:1.000000"}));
  EXPECT_FALSE(bus.IsContainsEvent("Ev"));
}

TEST_F(EventManagerTest, ThrowingListenerStopsThePublication) {
  Recorder a = Make("a"), b = Make("b");
  int token = 0;
  bus.AddEventListener("Ev", &Recorder::OnNone, &a);
  bus.AddEventListener("Ev", Callback<>([] { throw std::runtime_error("boom"); }, &token));
  bus.AddEventListener("Ev", &Recorder::OnNone, &b);
  // The listener's own exception reaches the publisher unchanged. Listeners before it have run and
  // those after it are skipped, so b is missing from the log.
  EXPECT_THROW(bus.TriggerEvent("Ev"), std::runtime_error);
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));

  // The bus is intact afterwards: the aborted publication released its snapshot.
  bus.RemoveEventListener("Ev", Callback<>([] {}, &token));
  log.clear();
  bus.TriggerEvent("Ev");
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

// Enemy fire names the enemy by handle. The enemy can die before a listener runs (an earlier
// listener kills it) or before a listener that kept the handle looks again (a later frame);
// either way the listener finds the handle empty, never a freed transform.
class DamageEffectTest : public ::testing::Test {
 protected:
  using Target = platform::Ref<platform::Transform>;

  void Listen(std::function<void(const Target&, bool)> listener) {
    // Each listener gets its own heap-allocated int, whose address is its token. Storing the ints
    // directly in the vector would not do, since growth moves them and the tokens would no longer
    // point at live ints.
    tokens.push_back(std::make_unique<int>());
    bus.AddEventListener(EventStringEnum::OnDamageEffect,
                         Callback<Target, bool>(std::move(listener), tokens.back().get()));
  }
  // Makes a new handle from the enemy reference on each call, so call it while the enemy is still
  // alive.
  void Fire() { bus.TriggerEvent(EventStringEnum::OnDamageEffect, Target(enemy.transform), true); }

  platform::Engine engine;
  platform::GameObject& enemy = engine.CreateGameObject("Enemy");
  EventManager bus;
  std::vector<std::unique_ptr<int>> tokens;
};

TEST_F(DamageEffectTest, EnemyKilledByAnEarlierListenerArrivesEmpty) {
  Listen([this](const Target& target, bool) { engine.Destroy(target->gameObject()); });
  std::vector<bool> seen;
  // Fire passes true for isAdd, so a recorded false can come only from an empty handle. The
  // listener does run; it is not skipped because its target died.
  Listen([&seen](const Target& target, bool isAdd) { seen.push_back(target && isAdd); });
  Fire();
  EXPECT_EQ(seen, std::vector<bool>{false});
  EXPECT_EQ(engine.Find("Enemy"), nullptr);
}

TEST_F(DamageEffectTest, KeptHandleReadsEmptyOnceTheEnemyDies) {
  Target kept;
  Listen([&kept](const Target& target, bool) { kept = target; });
  Fire();
  ASSERT_TRUE(kept);
  EXPECT_EQ(&kept->gameObject(), &enemy);

  // The handle was copied out of the publication and still notices the death, so a listener may
  // keep it but has to test it before each use.
  engine.Destroy(enemy);
  EXPECT_FALSE(kept);
}

TEST(EventDispatcherTest, OneBusPerRunThatSurvivesSceneChanges) {
  platform::Engine engine;
  engine.GetScenes().RegisterScene("MainMenu", [](platform::Engine&) {});
  EventManager& bus = EventDispatcher::GetInstance().GetEventManagerInstance();
  EXPECT_TRUE(EventDispatcher::GetInstance().IsInitEventManager());
  float received = 0.0f;
  int token = 0;
  bus.AddEventListener(EventStringEnum::OnSensitivityValueChanged,
                       Callback<float>([&](float v) { received = v; }, &token));
  ASSERT_TRUE(engine.GetScenes().LoadSceneNow("MainMenu"));
  EventManager& again = EventDispatcher::GetInstance().GetEventManagerInstance();
  EXPECT_EQ(&again, &bus);
  // Publishes with the literal text although the listener was added through the constant, which
  // also pins the constant's value. The old listener answering after the scene load shows that its
  // registration was kept.
  again.TriggerEvent("ON_SENSITIVITY_VALUE_CHANGED_EVENT", 0.8f);
  EXPECT_FLOAT_EQ(received, 0.8f);
}

}  // namespace

namespace {

// Enough names to grow the name index several times; every name keeps its own chain.
TEST(EventManagerIndexTest, ManyNamesKeepTheirOwnListeners) {
  EventManager bus;
  // Sized once and never grown, because the address of each element serves as the token of its
  // listener. The start value -1 differs from each published number, so a listener that never ran
  // shows up.
  std::vector<int> received(200, -1);
  for (int i = 0; i < 200; ++i) {
    bus.AddEventListener("Event" + std::to_string(i),
                         Callback<int>([&received, i](int v) { received[i] = v; }, &received[i]));
  }
  for (int i = 0; i < 200; ++i) {
    // Each name gets its own number, such as 70 for "Event7", so a lookup that reached the wrong
    // chain would leave a wrong value behind.
    bus.TriggerEvent("Event" + std::to_string(i), i * 10);
  }
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(received[i], i * 10) << i;
  }
  EXPECT_EQ(bus.EventDict().size(), 200u);
  EXPECT_FALSE(bus.IsContainsEvent("Event200"));
  EXPECT_FALSE(bus.IsContainsEvent(""));
}

}  // namespace
