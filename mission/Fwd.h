#pragma once

// Mission play's types, for headers that only refer to them.
class GameManager;
class Indicators;
class KillInfoTips;
