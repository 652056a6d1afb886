#pragma once

#include <memory>
#include <vector>

#include "kit/WeaponSet.h"
#include "kit/basic/ScopeSway.h"
#include "kit/basic/WeaponData.h"
#include "platform/engine/Object.h"
#include "platform/ui/UiEvent.h"

namespace platform {
class AudioSource;
class Camera;
class Transform;
}  // namespace platform

namespace kit {
class Input;
class LookController;
class Mover;
class Player;
}  // namespace kit

namespace kit::basic {

class AimReceiver;
class BasicWeapon;

// Our kit's weapon set, on the player's weapon object (the player's own or one under it). At
// its start it makes one weapon object per weapon of its data, named as the data names it,
// under its own object and inactive, and takes the player's weapons: each slot's availability
// and reserve from the weapon catalogue (WeaponManager::Instance; without one, a firing range,
// every weapon of the data is available with the data's reserve). It puts the saved first
// weapon in hand when that is available, else the lowest-numbered available weapon.
//
// Each frame, unless the player is dead or restarting or game time stands still, it reads the
// controls: switch weapon (the saved first and second weapons, see SwitchWeapon), holster,
// next and previous (also the mouse wheel, which steps the zoom instead while a scoped weapon
// is in hand), grenade, the throw (see below), and the numbered selections (1 to 9 and 0: the
// first to the tenth available weapon). The throw control, as it goes down with a grenade
// left, brings the grenade to hand, throws it as soon as it is up and brings back the weapon
// held before; with the grenade in hand it throws at once. A switch lowers the weapon in hand over
// its lower time, then raises the new one over its raise time; meanwhile CurrentWeapon() is nullptr
// and currentWeaponNumber already names the new one (0 while holstered). After every update, while
// currentWeaponNumber is 10 or more, it calls the game's EnableScopeImage when the weapon in hand
// is zoomed in and DiableScopeImage otherwise; and it invokes the player's zoom, run and climb
// events as the weapon in hand zooms in or out and the mover's running and climbing change.
//
// While a scoped weapon (number kFirstScopedWeapon or more) is zoomed in, the look drifts by the
// scope sway (ScopeSway) and the hold-breath control steadies it; the drift leaves the look
// again as the zoom ends.
//
// It makes each weapon with the shop's upgrades (BasicWeapon::ApplyUpgrades). With the
// catalogue, the weapon named kGrenadeName holds the saved grenade count as its reserve and
// its maximum. The switch-weapon control is heard whenever game time runs: the game is told
// even while the player is dead or restarting, when the set does not switch.
class BasicWeaponSet : public kit::WeaponSet {
 public:
  // Out of zoom, when no camera tells: the engine camera's own default.
  static constexpr float kDefaultFieldOfView = 60.0f;
  // From this weapon number on, the game shows or hides its scope overlay each frame.
  static constexpr int kFirstScopedWeapon = kFirstSniperSlot;
  // Scope sway: degrees of drift per unit of the weapon's base spread (so the more accurate
  // rifle sways less), times the spread's crouch factor while crouched and kProneSteadiness
  // while prone.
  static constexpr float kSwayPerSpread = 110.0f;
  static constexpr float kProneSteadiness = 0.35f;

  // Set by the scene builder, read at start; each left empty is found as its comment says.
  // The kit's weapon table, loaded at start-up; else read from the assets folder.
  std::shared_ptr<const WeaponTable> weaponData;
  // The camera shots leave from; else the first under the player, else the main camera.
  platform::Ref<platform::Camera> viewCamera;
  // The controls; else the Input on the player's object or above this one.
  platform::Ref<Input> input;
  // A component that is an AimReceiver; else the first such among the player's.
  platform::Ref<platform::Component> aim;

  // The field of view out of zoom: the view camera's when the set started.
  float defaultFieldOfView = kDefaultFieldOfView;

  [[nodiscard]] Weapon* CurrentWeapon() const override;
  [[nodiscard]] BasicWeapon* CurrentBasicWeapon() const;
  // The weapon of slot number, in hand or not; nullptr for a slot without one.
  [[nodiscard]] BasicWeapon* WeaponInSlot(int number) const;
  // The player has the weapon of slot number and can take it in hand.
  [[nodiscard]] bool IsAvailable(int number) const;
  [[nodiscard]] bool IsSwitching() const { return phase_ != Phase::Ready; }
  [[nodiscard]] bool IsHolstered() const { return holstered_; }

  // Reads each slot's availability and reserve again (the kit's weapon refresh).
  void TakePlayerWeapons();
  // Starts a switch to the weapon of slot number; false when it is not available.
  bool SelectWeapon(int number);
  // The next (or previous) available weapon after the current one, round the end.
  void SelectNext();
  void SelectPrevious();
  // The index-th available weapon (from 0), in slot order; false when there are fewer.
  bool SelectNth(int index);
  // Puts the weapon away, or takes the last one out again.
  void ToggleHolster();
  // The switch-weapon control: the target is the saved second weapon when the current weapon
  // number is the saved first, else the saved first; the set switches to it if available and
  // the player is neither dead nor restarting. Then the game's OnClickSwitchWeaponInGame,
  // whether or not it switched.
  void SwitchWeapon();

  // What the weapons reach through their set.
  [[nodiscard]] Input* GetInput() const;
  // The controls, or nullptr while the player may not act (dead, restarting, time stopped).
  [[nodiscard]] const Input* ActiveInput() const;
  [[nodiscard]] Player* GetPlayer() const;
  [[nodiscard]] Mover* GetMover() const;
  [[nodiscard]] platform::Camera* GetCamera() const;
  // The transform damage names as the attacker: the player's, else this object's.
  [[nodiscard]] platform::Transform& AttackerTransform() const;
  [[nodiscard]] platform::AudioSource* GetAudio() const;
  // The scoped aim's drift and breath (our kit's scope sway), and its amplitude now (degrees).
  [[nodiscard]] const ScopeSway& Sway() const { return sway_; }
  [[nodiscard]] float SwayAmplitude() const;
  // A shot's kick on the look, through the aim receiver, else on the look controller's yaw.
  void AddRecoil(float pitch, float yaw);
  // The zoom's field of view, through the aim receiver, else on the view camera.
  void SetFieldOfView(float fieldOfView);

  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  enum class Phase { Ready, Lowering, Raising };

  void FindReferences();
  void MakeWeapons();
  void TakeInHand(int number);
  void BeginLower(int target);
  void BeginRaise(int number);
  void AdvanceSwitch();
  void QuickThrow(const Input& controls);
  // Moves the look by the change of the sway's drift since the last frame.
  void ApplySway(const Input* controls);
  [[nodiscard]] std::vector<int> AvailableNumbers() const;
  [[nodiscard]] int SelectionBase() const;
  [[nodiscard]] AimReceiver* Aim() const;
  [[nodiscard]] double Now() const;
  // Invokes start or stop when now differs from was, which takes now.
  static void Announce(bool now, bool& was, const platform::UiEvent<>& start,
                       const platform::UiEvent<>& stop);

  std::vector<platform::Ref<BasicWeapon>> weapons_;  // by slot number; index 0 unused
  std::vector<bool> available_;
  platform::Ref<Player> player_;
  platform::Ref<LookController> look_;
  platform::Ref<platform::AudioSource> audio_;
  Phase phase_ = Phase::Ready;
  double phaseEnds_ = 0.0;
  int inHand_ = 0;      // the weapon out and ready, 0 for none
  int target_ = 0;      // what a switch brings out; 0 puts the weapon away
  int lastWeapon_ = 0;  // what taking the weapon out again brings
  bool holstered_ = false;
  bool zoomed_ = false;
  bool running_ = false;
  bool climbing_ = false;
  bool throwHeld_ = false;     // the throw control was down last frame
  bool throwPending_ = false;  // a throw waits for the grenade to come up
  int throwReturn_ = 0;        // what comes back after the throw, 0 for nothing
  ScopeSway sway_;
  glm::vec2 swayApplied_{0.0f};  // the drift already on the look
};

}  // namespace kit::basic
