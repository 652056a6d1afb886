#pragma once

namespace app {

class Console;

// The built-in command sets. Each adds its commands to a console; a later set (a scene's, the
// kit's) is one more function of this kind, registered in RegisterBuiltInCommands.
void RegisterGeneralCommands(Console& console);  // help, echo, quit, expect
void RegisterTimeCommands(Console& console);     // advance, time
void RegisterSceneCommands(Console& console);    // scene, children, active, object
void RegisterStoreCommands(Console& console);    // store
void RegisterClockCommands(Console& console);    // clock
void RegisterLogCommands(Console& console);      // log
void RegisterUiCommands(Console& console);       // text, image, slider, toggle, click, drag
void RegisterTouchCommands(Console& console);    // touch
void RegisterServiceCommands(Console& console);  // ads, net, packages, remote, recorded
void RegisterPlayerCommands(Console& console);   // player, weapons, weapon
void RegisterKitCommands(Console& console);      // kit
void RegisterModelCommands(Console& console);    // enemy pose, weapon view
void RegisterMissionCommands(Console& console);  // mission
void RegisterAdCommands(Console& console);       // ads journal, requests, callbacks, state, call
// promotion more, highly, icon, cache, reload, apply, link, packages, remote, fixed, panel,
// popup, icon shown, badge, banner
void RegisterPromotionCommands(Console& console);
void RegisterCombatCommands(Console& console);   // crosshair, autoshoot, indicators
void RegisterMenuCommands(Console& console);     // menu, reward, tips, recorded sounds, application
void RegisterEconomyCommands(Console& console);  // shop, upgrade, wheel
// levels, briefing, signin
void RegisterLevelCommands(Console& console);
void RegisterBotCommands(Console& console);     // bot, bot on, bot off
void RegisterRecordCommands(Console& console);  // record, record on, record off (Replay.cpp)

// Every set above.
void RegisterBuiltInCommands(Console& console);

}  // namespace app
