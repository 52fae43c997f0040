// The page's side of the game (main.cpp): what it tells whoever watches the page
// (window.carpark, which index.html sets up), the error shown over the game, and the saved
// game's copy to the browser's storage.
mergeInto(LibraryManager.library, {
  pageShowError: function (line) {
    const text = UTF8ToString(line);
    console.error(text);
    document.getElementById('error').textContent = text;
    window.carpark.error = text;
  },

  pageAnnounce: function (key, value) {
    window.carpark[UTF8ToString(key)] = value;
  },

  pageAnnounceText: function (key, value) {
    window.carpark[UTF8ToString(key)] = UTF8ToString(value);
  },

  // ?autopilot=1: the autopilot drives the player's car in every level.
  pageAutopilotAsked: function () {
    return new URLSearchParams(location.search).get('autopilot') === '1' ? 1 : 0;
  },

  // SDL's audio, built from source rather than as the compiler's own port, calls these from
  // its JavaScript without asking for them.
  pageOpenStorage__deps: ['$autoResumeAudioContext', '$dynCall'],
  pageOpenStorage: function (folder) {
    const path = UTF8ToString(folder);
    FS.mkdir(path);
    FS.mount(IDBFS, {}, path);
    FS.syncfs(true, function (error) { _carparkStorageOpened(error ? 0 : 1); });
  },

  pageSaving: function () {
    return window.carpark.saving ? 1 : 0;
  },

  // Called only while no copy is under way (pageSaving), between two frames.
  pagePersist: function () {
    const state = window.carpark;
    state.saving = true;
    state.saved = false;
    FS.syncfs(false, function (error) {
      state.saving = false;
      state.saved = !error;
      if (error) _carparkStorageFailed(allocateUTF8(String(error.message || error)));
    });
  },
});
