#pragma once

// The front end's types, for headers that only refer to them.
class AdHighlyRecommented;
class GameItem;
class LevelScrollView;
class MainMenuManager;
class ReceiveRewardPlane;
struct SignInCalendar;
class WeaponModelDisplay;
