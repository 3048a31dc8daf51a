// The data folder on the browser's persistent storage: Emscripten's IDBFS
// mounted at /data, read back from IndexedDB before the game starts.
//
// One writing tab: the page takes the Web Lock "hearing-game-data" (or,
// without Web Locks, asks the other tabs over a BroadcastChannel) before it
// reads the folder, so the tab that writes always holds the newest copy. A
// tab that finds another holding it reads the folder and never writes it
// back: its store is read-only (WebStoreMedium), and the page says so. A
// write-back therefore never puts an older copy over a newer one.
//
// Durability: the store writes into memory; every write, rename or removal
// under /data marks the folder changed, and the folder is written back to
// IndexedDB (FS.syncfs) at the end of that same frame, one write-back at a
// time (changes made during one are written by the next). A save is in
// persistent storage once the write-back that follows it has completed,
// 15 to 25 ms after the save in headless Chromium; a tab closed or reloaded
// within that time loses it (IndexedDB cannot be written synchronously, and
// a write started while the page goes is not finished). Leaving the page
// starts the write-back at once. The page shows the state as
// document.body.dataset.storage ("saving", "saved", "failed" or
// "read-only"), and window.hgTest.saved() resolves once everything saved
// so far is in IndexedDB.
//
// What goes wrong is said, not only logged: StorageProblem() gives the
// reason a result may not be kept (another tab writes, the browser refused
// its storage, a write-back failed or did not finish, the quota is full),
// which the game puts on the screener's screens; the page's note line says
// it too, and warns when the quota is nearly used or the browser refused to
// keep the data for good (asked when the first result is archived).
#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/console.hpp"
#include "platform/store/store_posix_medium.hpp"
#include "platform/web/web_backend.hpp"

namespace {
std::function<void()>* whenMounted = nullptr;
bool readOnly = false;
}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void hg_web_storage_ready(int ok, int writer) {
  readOnly = writer == 0;
  if (ok == 0) {
    platform::Console::LogWarning(
        "Storage: the browser's persistent storage could not be read; saves last for this "
        "visit only");
  }
  std::function<void()>* ready = whenMounted;
  whenMounted = nullptr;
  if (ready != nullptr) {
    (*ready)();
    delete ready;
  }
}
}

namespace platform::web {

namespace {

// clang-format off
EM_JS(void, hg_storage_mount, (const char* folderText), {
  const folder = UTF8ToString(folderText);
  const root = '/' + folder.split('/').filter((p) => p)[0];
  const storage = { root, changed: false, busy: false, waiting: [], state: 'saved', writer: false,
                    problem: '', notes: {} };
  Module.hgStorage = storage;
  const under = (path) => typeof path === 'string' && (path === root || path.startsWith(root + '/'));
  const show = (state) => {
    storage.state = state;
    document.body.dataset.storage = state;
  };
  // The page's note line (index.html's #notes), one paragraph per topic.
  storage.note = (topic, text) => {
    storage.notes[topic] = text;
    const notes = document.getElementById('notes');
    if (!notes) return;
    let line = document.getElementById('note-' + topic);
    if (!line) {
      line = document.createElement('p');
      line.id = 'note-' + topic;
      notes.appendChild(line);
    }
    line.textContent = text;
  };
  const fail = (why, state) => {
    storage.problem = why;
    storage.note('storage', why);
    show(state || 'failed');
  };
  const why = (error) => {
    if (error && error.stalled) {
      return "The browser did not finish writing the game's data (its storage for this page may be " +
             'full), so results may not be kept.';
    }
    const text = String((error && (error.name || error.message)) || error);
    return /Quota/i.test(text)
      ? "The browser's storage for this page is full, so results are not kept. Export the archive and delete it, or free space on the device."
      : "The browser would not keep the game's data (" + text + "), so results are not kept after this visit.";
  };
  // Asks how full the quota is, at most once a minute.
  let estimatedAt = -1e9;
  const checkQuota = () => {
    if (!navigator.storage || !navigator.storage.estimate || performance.now() - estimatedAt < 60000) return;
    estimatedAt = performance.now();
    navigator.storage.estimate().then(({ usage, quota }) => {
      const nearlyFull = quota > 0 && usage / quota > 0.9;
      storage.note('quota', nearlyFull
        ? "The browser's storage for this page is nearly full (" + Math.round(usage / 1e6) + ' of ' +
          Math.round(quota / 1e6) + ' MB): export the archive and delete it before more tests.' : '');
    }, () => {});
  };
  // Called at the end of every frame: one write-back at a time.
  storage.flush = () => {
    if (!storage.writer || !storage.changed || storage.busy) return;
    storage.changed = false;
    storage.busy = true;
    show('saving');
    const done = storage.waiting;
    storage.waiting = [];
    // A write-back that never answers (a browser's quota handling) counts
    // as failed after 10 s.
    let answered = false;
    const timeout = setTimeout(() => finish({ stalled: true }), 10000);
    const finish = (error) => {
      if (answered) return;
      answered = true;
      clearTimeout(timeout);
      storage.busy = false;
      if (error) {
        console.error('Storage: writing to IndexedDB failed: ' + (error.stalled ? 'no answer in 10 s' : error));
        fail(why(error));
      } else {
        if (storage.state === 'failed') storage.note('storage', '');
        storage.problem = '';
        show(storage.changed ? 'saving' : 'saved');
        checkQuota();
      }
      for (const resolve of done) resolve(!error);
      if (storage.changed) storage.flush();
    };
    try {
      FS.syncfs(false, (error) => finish(error));
    } catch (error) {
      finish(error);
    }
  };
  storage.saved = () => new Promise((resolve) => {
    if (!storage.writer) resolve(false);
    else if (!storage.changed && !storage.busy) resolve(storage.state !== 'failed');
    else if (storage.changed) storage.waiting.push(resolve);
    else {
      // The running write-back may not hold the newest changes: wait for the next.
      storage.changed = true;
      storage.waiting.push(resolve);
    }
  });
  // Asked once, when the first result is archived.
  storage.persist = () => {
    if (storage.persistAsked || !navigator.storage || !navigator.storage.persist) return;
    storage.persistAsked = true;
    navigator.storage.persisted().then((already) => already || navigator.storage.persist())
      .then((kept) => {
        document.body.dataset.persisted = kept ? 'yes' : 'no';
        storage.note('persist', kept ? '' : 'The browser did not promise to keep the archive: it may ' +
          'clear it when the device runs short of space. Export the archive now and then.');
      }, () => {});
  };
  const mark = (name, pathOf) => {
    const original = FS[name];
    FS[name] = function (...args) {
      const result = original.apply(this, args);
      if (under(pathOf(...args))) storage.changed = true;
      return result;
    };
  };
  mark('write', (stream) => stream && stream.path);
  mark('truncate', (path) => typeof path === 'string' ? path : path && path.path);
  mark('ftruncate', (fd) => { const s = FS.getStream(fd); return s && s.path; });
  mark('rename', (from, to) => under(from) ? from : to);
  mark('unlink', (path) => path);
  mark('rmdir', (path) => path);
  mark('mkdir', (path) => path);
  // Leaving the page: what changed since the last frame goes now, while the
  // page can still start a write.
  window.addEventListener('pagehide', () => storage.flush());
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') storage.flush();
  });
  try { FS.mkdir(root); } catch (e) {}
  FS.mount(IDBFS, {}, root);
  const mount = (writer) => {
    storage.writer = writer;
    if (!writer) {
      fail('The game is open in another tab or window, which keeps the results: this one only ' +
           'reads them and keeps nothing. Close it and go on in the other.', 'read-only');
    }
    let readError = null;
    const ready = (error) => {
      if (error) {
        console.error('Storage: reading IndexedDB failed: ' + error);
        readError = error;
      }
      try { FS.mkdirTree(folder); } catch (e) {}
      storage.changed = false;
      if (readError) {
        storage.writer = false;
        fail(why(readError));
      } else if (writer) {
        show('saved');
      }
      _hg_web_storage_ready(readError ? 0 : 1, storage.writer ? 1 : 0);
    };
    try {
      FS.syncfs(true, ready);
    } catch (error) {
      ready(error);
    }
  };
  // The lock is held for the page's life: the promise never settles.
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request('hearing-game-data', { ifAvailable: true }, (lock) => {
      mount(!!lock);
      return lock ? new Promise(() => {}) : undefined;
    }).catch(() => mount(true));
  } else if (window.BroadcastChannel) {
    const channel = new BroadcastChannel('hearing-game-data');
    let other = false;
    channel.onmessage = (e) => {
      if (e.data === 'who writes?' && storage.writer) channel.postMessage('I write');
      if (e.data === 'I write') other = true;
    };
    channel.postMessage('who writes?');
    setTimeout(() => mount(!other), 200);
  } else {
    mount(true);
  }
});
EM_JS(void, hg_storage_flush, (), {
  if (Module.hgStorage) Module.hgStorage.flush();
});
EM_JS(void, hg_storage_persist, (), {
  if (Module.hgStorage) Module.hgStorage.persist();
});
// The problem text, or null; the caller frees it.
EM_JS(char*, hg_storage_problem, (), {
  const problem = Module.hgStorage && Module.hgStorage.problem;
  if (!problem) return 0;
  const bytes = lengthBytesUTF8(problem) + 1;
  const at = _malloc(bytes);
  stringToUTF8(problem, at, bytes);
  return at;
});
// clang-format on

// The POSIX files of Emscripten's file system, refused for writing in a
// tab that does not hold the lock.
class WebStoreMedium : public StoreMedium {
 public:
  std::filesystem::path DataFolder(std::string_view appFolderName) override {
    return PosixStoreMedium().DataFolder(appFolderName);
  }
  std::unique_ptr<StoreFolder> OpenFolder(const std::filesystem::path& folder,
                                          StoreAccess access) override {
    if (access == StoreAccess::ReadWrite && readOnly) {
      throw StoreFolderUnwritable("save-file store: another tab of the game holds " +
                                  folder.string() + "; this one only reads it");
    }
    return PosixStoreMedium().OpenFolder(folder, access);
  }
};

}  // namespace

void MountDataFolder(const std::filesystem::path& folder, std::function<void()> ready) {
  delete whenMounted;
  whenMounted = new std::function<void()>(std::move(ready));
  hg_storage_mount(folder.c_str());
}

void FlushDataFolder() {
  hg_storage_flush();
}

StoreMedium& WebDataFolderMedium() {
  static WebStoreMedium medium;
  return medium;
}

bool DataFolderReadOnly() {
  return readOnly;
}

std::string StorageProblem() {
  char* text = hg_storage_problem();
  if (text == nullptr) return {};
  std::string problem(text);
  std::free(text);
  return problem;
}

void AskToKeepTheData() {
  hg_storage_persist();
}

}  // namespace platform::web
