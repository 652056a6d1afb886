// The page's functions the game calls (--js-library). Their dependencies pull in the
// helpers of emscripten's that SDL's audio and timer code calls by name.
mergeInto(LibraryManager.library, {
  sniper_sync_save__deps: ['$autoResumeAudioContext', '$dynCall'],
  // Starts writing the save's folder to IndexedDB in the background (index.html's
  // Module.sniperSyncSave runs one sync at a time).
  sniper_sync_save: function() {
    if (Module.sniperSyncSave) {
      Module.sniperSyncSave();
    }
  },
});
