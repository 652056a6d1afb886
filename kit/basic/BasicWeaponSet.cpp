/*
 * Runs the player's weapons as a small state machine: a weapon is ready, going down or coming up,
 * or all are put away. SelectWeapon and ToggleHolster set the phase, its end time and its target,
 * and AdvanceSwitch moves the phases on as time passes. currentWeaponNumber names the weapon asked
 * for and inHand_ the one really out, so the two differ during a switch. Update reads the
 * controls, drives the switches, the quick throw and the sway, and LateUpdate then reports zoom
 * and movement changes to the player's events and the scope state to the game.
 */
#include "kit/basic/BasicWeaponSet.h"

#include "kit/basic/BasicLookController.h"

#include <utility>

#include <algorithm>
#include <array>

#include "core/ArchiveData.h"
#include "core/weapons/WeaponManager.h"
#include "kit/Input.h"
#include "kit/KitWorld.h"
#include "kit/LookController.h"
#include "kit/Mover.h"
#include "kit/Player.h"
#include "kit/basic/AimReceiver.h"
#include "kit/basic/BasicWeapon.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"

namespace kit::basic {

namespace {

// The numbered selection controls, first to tenth.
constexpr std::array kSelectControls = {
    &Input::selectWeap1Press, &Input::selectWeap2Press, &Input::selectWeap3Press,
    &Input::selectWeap4Press, &Input::selectWeap5Press, &Input::selectWeap6Press,
    &Input::selectWeap7Press, &Input::selectWeap8Press, &Input::selectWeap9Press,
    &Input::selectWeap0Press,
};

}  // namespace

Weapon* BasicWeaponSet::CurrentWeapon() const { return CurrentBasicWeapon(); }

BasicWeapon* BasicWeaponSet::CurrentBasicWeapon() const {
  return phase_ == Phase::Ready && !holstered_ ? WeaponInSlot(inHand_) : nullptr;
}

BasicWeapon* BasicWeaponSet::WeaponInSlot(int number) const {
  if (number < 1 || number >= static_cast<int>(weapons_.size())) {
    return nullptr;
  }
  return weapons_[static_cast<std::size_t>(number)].Get();
}

// WeaponInSlot has checked the range, and available_ is sized with weapons_, so the index is
// valid. Both tests are needed, as the catalogue can mark a slot available for which the data made
// no weapon.
bool BasicWeaponSet::IsAvailable(int number) const {
  return WeaponInSlot(number) && available_[static_cast<std::size_t>(number)];
}

Input* BasicWeaponSet::GetInput() const { return input.Get(); }

Player* BasicWeaponSet::GetPlayer() const { return player_.Get(); }

platform::AudioSource* BasicWeaponSet::GetAudio() const { return audio_.Get(); }

const Input* BasicWeaponSet::ActiveInput() const {
  const Input* controls = input.Get();
  if (!controls || !(GetEngine().GetTime().timeScale > 0.0f)) {
    return nullptr;
  }
  if (const Player* player = player_.Get(); player && (player->IsDead() || player->restarting)) {
    return nullptr;
  }
  return controls;
}

Mover* BasicWeaponSet::GetMover() const {
  const Player* player = player_.Get();
  return player ? player->mover.Get() : nullptr;
}

platform::Camera* BasicWeaponSet::GetCamera() const {
  if (platform::Camera* camera = viewCamera.Get()) {
    return camera;
  }
  return platform::Camera::main();
}

platform::Transform& BasicWeaponSet::AttackerTransform() const {
  if (Player* player = player_.Get()) {
    return player->transform();
  }
  return transform();
}

AimReceiver* BasicWeaponSet::Aim() const { return dynamic_cast<AimReceiver*>(aim.Get()); }

double BasicWeaponSet::Now() const { return GetEngine().GetTime().time; }

void BasicWeaponSet::AddRecoil(float pitch, float yaw) {
  if (AimReceiver* receiver = Aim()) {
    receiver->AddRecoil(pitch, yaw);
  } else if (LookController* look = look_.Get()) {
    look->yawAngle += yaw;
  }
}

void BasicWeaponSet::SetFieldOfView(float fieldOfView) {
  if (AimReceiver* receiver = Aim()) {
    receiver->SetFieldOfView(fieldOfView);
  } else if (platform::Camera* camera = GetCamera()) {
    camera->fieldOfView = fieldOfView;
  }
}

// MakeWeapons must come before TakePlayerWeapons, which fills the lists it sizes. The first weapon
// goes straight into hand without a raise, and with nothing available inHand_ stays 0.
void BasicWeaponSet::Start() {
  FindReferences();
  MakeWeapons();
  TakePlayerWeapons();
  const int first = ArchiveData::GetInstance().GetFirstWeaponIndex();
  if (IsAvailable(first)) {
    TakeInHand(first);
  } else if (const std::vector<int> numbers = AvailableNumbers(); !numbers.empty()) {
    TakeInHand(numbers.front());
  }
}

void BasicWeaponSet::FindReferences() {
  platform::Engine& engine = GetEngine();
  player_ = gameObject().GetComponentInParent<Player>();
  if (!player_) {
    player_ = engine.Get<KitWorld>().FindPlayer(&gameObject());
  }
  const platform::GameObject& owner = player_ ? player_->gameObject() : gameObject();
  if (!input) {
    input = gameObject().GetComponentInParent<Input>();
  }
  if (!input) {
    input = owner.GetComponentInChildren<Input>();
  }
  if (!viewCamera) {
    viewCamera = owner.GetComponentInChildren<platform::Camera>();
  }
  if (!aim) {
    for (platform::Component* component : owner.GetComponentsInChildren<platform::Component>()) {
      if (dynamic_cast<AimReceiver*>(component)) {
        aim = component;
        break;
      }
    }
  }
  look_ = owner.GetComponentInChildren<LookController>();
  // Read before any weapon is in hand to zoom, so this is the plain view to come back to.
  if (const platform::Camera* camera = GetCamera()) {
    defaultFieldOfView = camera->fieldOfView;
  }
  audio_ = gameObject().GetComponent<platform::AudioSource>();
  if (!audio_) {
    auto& source = gameObject().AddComponent<platform::AudioSource>();
    source.playOnAwake = false;
    audio_ = source;
  }
}

void BasicWeaponSet::MakeWeapons() {
  if (!weaponData) {
    platform::Engine& engine = GetEngine();
    platform::AssetResult<WeaponTable> loaded =
        LoadWeaponData(engine.GetApplication().assetsPath / kWeaponDataFile);
    if (!loaded) {
      engine.GetLog().Error("BasicWeaponSet: " + loaded.error->Message());
      weaponData = std::make_shared<const WeaponTable>();
    } else {
      weaponData = std::make_shared<const WeaponTable>(std::move(*loaded.value));
    }
  }
  weapons_.assign(static_cast<std::size_t>(kWeaponSlotCount) + 1, nullptr);
  available_.assign(weapons_.size(), false);
  for (const WeaponData& data : weaponData->weapons) {
    if (data.supply || data.id < 1 || data.id > kWeaponSlotCount) {
      continue;
    }
    platform::GameObject& object = GetEngine().CreateGameObject(data.name, &gameObject());
    // Out of hand until selected: an inactive weapon neither runs nor wakes.
    object.SetActive(false);
    BasicWeapon& weapon = object.AddComponent<BasicWeapon>();
    // Setup copies the authored numbers, so the upgrades must come after it or be overwritten.
    weapon.Setup(data);
    weapon.ApplyUpgrades();
    weapons_[static_cast<std::size_t>(data.id)] = weapon;
  }
}

// Can be run again during play. Slots the catalogue has no entry for keep their availability and
// reserve; for the others the reserve is replaced, not added to.
void BasicWeaponSet::TakePlayerWeapons() {
  if (const WeaponManager* catalogue = WeaponManager::Instance.Get()) {
    const std::vector<WeaponManager::KitSlot> slots = catalogue->ReadKitSlots(available_);
    for (std::size_t number = 0; number < slots.size(); ++number) {
      if (!slots[number].hasEntry) {
        continue;
      }
      available_[number] = slots[number].available;
      BasicWeapon* weapon = weapons_[number].Get();
      if (!weapon) {
        continue;
      }
      weapon->reserveBullets = slots[number].ammunition;
      if (weapon->gameObject().Name() == kGrenadeName) {
        weapon->reserveBullets = weapon->maximumReserve =
            ArchiveData::GetInstance().GetGrenadeNum();
      }
    }
    return;
  }
  for (std::size_t number = 0; number < weapons_.size(); ++number) {
    available_[number] = weapons_[number] != nullptr;
  }
}

// Ascending by construction, which the binary searches in SelectNext and SelectPrevious rely on.
std::vector<int> BasicWeaponSet::AvailableNumbers() const {
  std::vector<int> numbers;
  for (int number = 1; number < static_cast<int>(weapons_.size()); ++number) {
    if (IsAvailable(number)) {
      numbers.push_back(number);
    }
  }
  return numbers;
}

// Ends a switch and wakes the weapon's object. It does not put another weapon away, so nothing
// else may be out when it is called.
void BasicWeaponSet::TakeInHand(int number) {
  phase_ = Phase::Ready;
  holstered_ = false;
  inHand_ = number;
  target_ = number;
  lastWeapon_ = number;
  currentWeaponNumber = number;
  if (BasicWeapon* weapon = WeaponInSlot(number)) {
    weapon->gameObject().SetActive(true);
  }
}

void BasicWeaponSet::BeginLower(int target) {
  const BasicWeapon* leaving = WeaponInSlot(inHand_);
  if (leaving) {
    lastWeapon_ = inHand_;
    // Inactive at once: it cannot fire while going down, and its reload and zoom end.
    leaving->gameObject().SetActive(false);
  }
  phase_ = Phase::Lowering;
  phaseEnds_ = Now() + (leaving ? leaving->Data().lowerTime : 0.0f);
  inHand_ = 0;
  target_ = target;
  currentWeaponNumber = target;
}

// Also starts the raise over when the target changes midway, giving the new weapon its full raise
// time. The weapon's object stays inactive until TakeInHand.
void BasicWeaponSet::BeginRaise(int number) {
  const BasicWeapon* coming = WeaponInSlot(number);
  phase_ = Phase::Raising;
  phaseEnds_ = Now() + (coming ? coming->Data().raiseTime : 0.0f);
  target_ = number;
  currentWeaponNumber = number;
}

// Loops so that phases without duration pass in one call: with lower and raise times of 0, a
// switch ends in the call that began it. Each phase is timed from the moment it is entered, so a
// late frame lengthens the switch and does not eat into the raise.
void BasicWeaponSet::AdvanceSwitch() {
  while (phase_ != Phase::Ready && Now() >= phaseEnds_) {
    if (phase_ == Phase::Raising) {
      TakeInHand(target_);
    } else if (target_ == 0) {
      phase_ = Phase::Ready;
      holstered_ = true;
    } else {
      BeginRaise(target_);
    }
  }
}

// What happens depends on the phase. Holstered, the weapon is raised at once; ready, the one in
// hand is lowered first; lowering, only what comes up next changes and the end time stays;
// raising, the raise starts over with the new weapon, since the old one was never out. Choosing
// the weapon already in hand changes nothing but still returns true.
bool BasicWeaponSet::SelectWeapon(int number) {
  if (!IsAvailable(number)) {
    return false;
  }
  if (holstered_) {
    holstered_ = false;
    BeginRaise(number);
  } else if (phase_ == Phase::Ready) {
    if (number != inHand_) {
      BeginLower(number);
    }
  } else if (phase_ == Phase::Lowering) {
    target_ = number;
    currentWeaponNumber = number;
  } else if (number != target_) {
    BeginRaise(number);
  }
  AdvanceSwitch();
  return true;
}

// During a switch the target counts, so two quick presses of next move two weapons on.
int BasicWeaponSet::SelectionBase() const {
  if (holstered_) {
    return lastWeapon_;
  }
  return phase_ == Phase::Ready ? inHand_ : target_;
}

void BasicWeaponSet::SelectNext() {
  const std::vector<int> numbers = AvailableNumbers();
  if (numbers.empty()) {
    return;
  }
  // The first number above the base, else round to the lowest: with 1, 4 and 10 available, 4 leads
  // to 10 and 10 to 1. The base need not be available itself.
  const auto after = std::upper_bound(numbers.begin(), numbers.end(), SelectionBase());
  SelectWeapon(after == numbers.end() ? numbers.front() : *after);
}

void BasicWeaponSet::SelectPrevious() {
  const std::vector<int> numbers = AvailableNumbers();
  if (numbers.empty()) {
    return;
  }
  // Finds the base or the first number above it, so the entry before that is the next lower one:
  // with 1, 4 and 10, 4 leads to 1 and 1 round to 10.
  const auto before = std::lower_bound(numbers.begin(), numbers.end(), SelectionBase());
  SelectWeapon(before == numbers.begin() ? numbers.back() : *std::prev(before));
}

bool BasicWeaponSet::SelectNth(int index) {
  const std::vector<int> numbers = AvailableNumbers();
  if (index < 0 || index >= static_cast<int>(numbers.size())) {
    return false;
  }
  return SelectWeapon(numbers[static_cast<std::size_t>(index)]);
}

void BasicWeaponSet::ToggleHolster() {
  if (holstered_) {
    if (IsAvailable(lastWeapon_)) {
      SelectWeapon(lastWeapon_);
    }
    return;
  }
  if (phase_ == Phase::Raising) {
    // Never out: it goes straight back.
    lastWeapon_ = target_;
    phase_ = Phase::Ready;
    holstered_ = true;
    target_ = 0;
    currentWeaponNumber = 0;
    return;
  }
  // Already going down: only the goal changes, and lastWeapon_ still holds the weapon that was
  // out.
  if (phase_ == Phase::Lowering) {
    target_ = 0;
    currentWeaponNumber = 0;
  } else if (inHand_ != 0) {
    BeginLower(0);
  }
  AdvanceSwitch();
}

void BasicWeaponSet::SwitchWeapon() {
  const ArchiveData& archive = ArchiveData::GetInstance();
  const int first = archive.GetFirstWeaponIndex();
  // currentWeaponNumber already names the target during a switch, so a second press midway turns
  // back to the first weapon.
  const int target = currentWeaponNumber == first ? archive.GetSecondWeaponIndex() : first;
  const Player* player = player_.Get();
  if (!player || (!player->IsDead() && !player->restarting)) {
    SelectWeapon(target);
  }
  GetEngine().Get<KitWorld>().GetGame().OnClickSwitchWeaponInGame();
}

void BasicWeaponSet::Update() {
  AdvanceSwitch();
  // The game hears of every press while time runs, even one the player cannot act on.
  if (const Input* controls = input.Get();
      controls && controls->switchWeaponPress && GetEngine().GetTime().timeScale > 0.0f) {
    SwitchWeapon();
  }
  const Input* controls = ActiveInput();
  // Called even without controls, so that the sway still advances, as not zoomed, while the player
  // is dead or restarting.
  ApplySway(controls);
  if (!controls) {
    // A throw still waiting is given up, so it does not go off when control comes back.
    throwPending_ = false;
    return;
  }
  if (controls->holsterPress) {
    ToggleHolster();
  }
  // Mid-switch this is nullptr, so the wheel selects weapons until the scoped one is up.
  BasicWeapon* scoped = currentWeaponNumber >= kFirstScopedWeapon ? CurrentBasicWeapon() : nullptr;
  const bool wheelZooms = scoped && !scoped->Data().zoomFov.empty();
  if (wheelZooms && controls->mouseWheel != 0.0f) {
    scoped->StepZoomBy(controls->mouseWheel > 0.0f ? 1 : -1);
  }
  if (controls->selectNextPress || (!wheelZooms && controls->mouseWheel > 0.0f)) {
    SelectNext();
  } else if (controls->selectPrevPress || (!wheelZooms && controls->mouseWheel < 0.0f)) {
    SelectPrevious();
  }
  QuickThrow(*controls);
  if (controls->selectGrenPress) {
    SelectWeapon(kGrenadeSlot);
  }
  for (std::size_t index = 0; index < kSelectControls.size(); ++index) {
    if (controls->*kSelectControls[index]) {
      SelectNth(static_cast<int>(index));
    }
  }
}

// Prone wins over crouched when both are set. A base spread of 0.01 gives 1.1 degrees standing and
// about 0.39 prone.
float BasicWeaponSet::SwayAmplitude() const {
  const BasicWeapon* weapon =
      currentWeaponNumber >= kFirstScopedWeapon ? CurrentBasicWeapon() : nullptr;
  if (!weapon) {
    return 0.0f;
  }
  float amplitude = kSwayPerSpread * weapon->Data().spread.base;
  if (const Mover* mover = GetMover()) {
    amplitude *= mover->prone      ? kProneSteadiness
                 : mover->crouched ? weapon->Data().spread.crouch
                                   : 1.0f;
  }
  return amplitude;
}

void BasicWeaponSet::ApplySway(const Input* controls) {
  const BasicWeapon* weapon = CurrentBasicWeapon();
  const bool zoomed =
      controls && weapon && weapon->IsZoomed() && currentWeaponNumber >= kFirstScopedWeapon;
  if (!controls && GetEngine().GetTime().timeScale <= 0.0f) {
    return;  // a pause holds the drift where it is
  }
  sway_.Advance(GetEngine().GetTime().deltaTime, zoomed, controls && controls->holdBreathHold,
                SwayAmplitude());
  // Adding only the change keeps the player's own turning and stops the drift from piling up:
  // going from 0.2 to 0.5 adds 0.3, and back to 0 takes 0.5 off.
  const glm::vec2 change = sway_.Offset() - swayApplied_;
  swayApplied_ = sway_.Offset();
  if (LookController* look = look_.Get()) {
    look->yawAngle += change.x;
    if (auto* basic = dynamic_cast<BasicLookController*>(look)) {
      basic->pitchAngle += change.y;
    }
  }
}

// Runs each frame the controls are live: a press arms the throw, later calls wait until the
// grenade is ready and then fire it. throwHeld_ makes a held control count once.
void BasicWeaponSet::QuickThrow(const Input& controls) {
  const bool down = controls.grenadeHold && !throwHeld_;
  throwHeld_ = controls.grenadeHold;
  BasicWeapon* grenade = WeaponInSlot(kGrenadeSlot);
  if (down && !throwPending_ && grenade && IsAvailable(kGrenadeSlot) &&
      grenade->bulletsInMagazine + grenade->reserveBullets > 0) {
    throwPending_ = true;
    // 0 means nothing to bring back: the grenade was already chosen, or the set was holstered, and
    // the grenade then stays out.
    throwReturn_ = currentWeaponNumber == kGrenadeSlot ? 0 : currentWeaponNumber;
    if (currentWeaponNumber != kGrenadeSlot && !SelectWeapon(kGrenadeSlot)) {
      throwPending_ = false;
    }
  }
  if (!throwPending_ || IsSwitching() || !grenade || CurrentBasicWeapon() != grenade) {
    return;
  }
  // Fire can refuse, for instance while the fire interval runs or the magazine is empty, so the
  // throw stays pending and is tried again next frame until it fires or no grenade is left.
  if (grenade->Fire() || grenade->bulletsInMagazine + grenade->reserveBullets <= 0) {
    throwPending_ = false;
    if (throwReturn_ != 0) {
      SelectWeapon(std::exchange(throwReturn_, 0));
    }
  }
}

void BasicWeaponSet::LateUpdate() {
  // Only a ready weapon counts as zoomed, so starting a switch while zoomed also brings
  // onStopZoom.
  const BasicWeapon* weapon = CurrentBasicWeapon();
  const bool zoomed = weapon && weapon->IsZoomed();
  if (Player* player = player_.Get()) {
    const Mover* mover = player->mover.Get();
    Announce(zoomed, zoomed_, player->onStartZoom, player->onStopZoom);
    Announce(mover && mover->running, running_, player->onStartRun, player->onStopRun);
    Announce(mover && mover->climbing, climbing_, player->onStartClimb, player->onStopClimb);
  }
  if (currentWeaponNumber < kFirstScopedWeapon) {
    return;
  }
  Game& game = GetEngine().Get<KitWorld>().GetGame();
  if (zoomed) {
    game.EnableScopeImage();
  } else {
    game.DiableScopeImage();
  }
}

void BasicWeaponSet::Announce(bool now, bool& was, const platform::UiEvent<>& start,
                              const platform::UiEvent<>& stop) {
  if (now == was) {
    return;
  }
  // Stored before the event goes out, so the same change is not announced again if a listener
  // leads back here.
  was = now;
  (now ? start : stop).Invoke();
}

}  // namespace kit::basic
