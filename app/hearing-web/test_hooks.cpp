#include "test_hooks.hpp"

#include <emscripten.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <string>

#include "assets/calibrated_tones.hpp"
#include "audiometry/log_item.hpp"
#include "audiometry/orv_value.hpp"
#include "audiometry/tone_list.hpp"
#include "base/date_time.hpp"
#include "base/json.hpp"
#include "flow_state/find_gameflow.hpp"
#include "game/gameflow.hpp"
#include "game/net_trigger_catch.hpp"
#include "game/test_tones.hpp"
#include "platform/audio/audio_source_component.hpp"
#include "platform/core/app.hpp"
#include "platform/core/console.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/store.hpp"
#include "platform/ui/ui.hpp"
#include "results/archive_results.hpp"
#include "results/results_screens.hpp"
#include "settings/menus.hpp"

namespace {

// Process-wide by nature: the page's tests call in through functions without
// a context, on the page's one game; the texts handed to them stay in static
// buffers until the next call.
platform::App* hooked = nullptr;
constexpr const char* kProbePath = "webtest.txt?tag=probe";
bool tonePlaying = false;
uint64_t tonePlays = 0;
// The tone list whose touches were last read, and how far.
const ORVHearingHelpers::ORVAudioToneList* touchList = nullptr;
std::size_t touchEntries = 0;
std::size_t withdrawals = 0;

game::Gameflow* Flow() {
  const platform::GameObject* object = hooked->scene().Find("GameFlow");
  return object != nullptr ? object->GetComponent<game::Gameflow>() : nullptr;
}

// The active controls a finger can press (buttons, sliders, toggles, text
// fields), as JSON: kind, name, text, the screen they are on (the nearest
// filled panel around them, which hides what is beneath it, else the
// canvas's child) and screen rectangle in canvas pixels.
void AddButtons(const platform::GameObject& object, const std::string& screen, std::string& json) {
  if (!object.activeInHierarchy()) return;
  const platform::Selectable* control = object.GetComponent<platform::Button>();
  const char* kind = "button";
  if (control == nullptr && (control = object.GetComponent<platform::Slider>()) != nullptr)
    kind = "slider";
  if (control == nullptr && (control = object.GetComponent<platform::Toggle>()) != nullptr)
    kind = "toggle";
  if (control == nullptr && (control = object.GetComponent<platform::InputField>()) != nullptr)
    kind = "field";
  if (control != nullptr && control->isActiveAndEnabled() && control->interactable) {
    const platform::Rect r = control->ScreenRect();
    std::string text;
    if (const auto* label = object.GetComponentInChildren<platform::Text>()) text = label->text;
    nlohmann::json entry = {
        {"kind", kind}, {"name", object.name}, {"text", text}, {"screen", screen}, {"x", r.x},
        {"y", r.y},     {"w", r.width},        {"h", r.height}};
    json += (json.size() > 1 ? "," : "") + entry.dump();
  }
  if (control != nullptr) return;
  for (const platform::GameObject* child : object.children()) {
    const bool panel = (screen.empty() && object.parent() == nullptr) ||
                       (child->GetComponent<platform::Image>() != nullptr &&
                        child->GetComponent<platform::Selectable>() == nullptr);
    AddButtons(*child, panel ? child->name : screen, json);
  }
}

int Withdrawn(const game::Gameflow* flow) {
  if (flow == nullptr || !flow->toneList) return 0;
  int count = 0;
  for (const auto& item : flow->toneList->ListLog.Items())
    count += item->Name() == ORVHearingHelpers::LogItemName::Information &&
             item->Value().GetORVValue().As<std::string>() != nullptr &&
             item->Value().GetORVValue().As<std::string>()->starts_with(
                 ORVHearingHelpers::ORVAudioToneList::ToneInterruptedText);
  return count;
}

// The clip the turn-sideways hint is saying, or "".
std::string HintVoice() {
  const platform::GameObject* hint = hooked->scene().Find("TurnHint");
  const auto* voice =
      hint != nullptr ? hint->GetComponent<platform::AudioSourceComponent>() : nullptr;
  return voice != nullptr && voice->IsPlaying() && voice->Clip() ? voice->Clip()->Name() : "";
}

double UnixMs(const ORVUtilities::DateTime& at) {
  const int64_t ticks = at.ToUniversalTime().Ticks() - ORVUtilities::DateTime::UnixEpochTicks;
  return static_cast<double>(ticks) / 1e4;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int hg_test_save(const char* text) {
  try {
    hooked->store().Save(kProbePath, std::string(text));
    return 1;
  } catch (const std::exception& e) {
    platform::Console::LogError(std::string("Test hook: save failed: ") + e.what());
    return 0;
  }
}

// The saved text, or null when there is none; the caller frees it.
EMSCRIPTEN_KEEPALIVE char* hg_test_load() {
  static std::string value;
  try {
    if (!hooked->store().Exists(kProbePath)) return nullptr;
    value = hooked->store().Load<std::string>(kProbePath);
    return value.data();
  } catch (const std::exception& e) {
    platform::Console::LogError(std::string("Test hook: load failed: ") + e.what());
    return nullptr;
  }
}

// {"gamestate", "round", "archived"} now.
EMSCRIPTEN_KEEPALIVE char* hg_test_state() {
  static std::string text;
  const game::Gameflow* flow = Flow();
  float masterDb = 0;
  (void)hooked->mixer().GetFloat(hooked->mixer().Config().masterParameter, masterDb);
  nlohmann::json state = {
      {"scene", hooked->scene().name()},
      {"gamestate", flow != nullptr ? game::to_string(flow->gameState) : ""},
      {"round", flow != nullptr ? flow->currentRound : -1},
      // A bug flies that the net can catch now (the tutorial waits for it).
      {"catchable", flow != nullptr && flow->netScript != nullptr && flow->netScript->canCatch &&
                        !hooked->scene().FindGameObjectsWithTag("Bug").empty()},
      {"archived", results::ArchiveResults::ResultsArchiveCount(hooked->store())},
      {"archiveProblem", flow != nullptr ? flow->archiveProblem : ""},
      {"toneLoop", flow != nullptr ? game::to_string(flow->toneLoopState) : ""},
      // Presentations cut off by a pause and taken back, in this test's log.
      {"withdrawn", Withdrawn(flow)},
      {"resultsHistory", flow != nullptr ? flow->resultsHistory : ""},
      // The tone fetched last (sounding, or awaiting its wait), as toneStarts has them.
      {"tone",
       flow != nullptr && flow->tone
           ? nlohmann::json{{"frequencyHz", flow->tone->FreqHz},
                            {"levelDb", flow->tone->LevelDB},
                            {"ear", flow->tone->Ear == ORVHearingHelpers::EarSide::Left ? "left"
                                                                                        : "right"}}
           : nlohmann::json()},
      {"masterDb", masterDb},
      // The game held (an upright screen asking to be turned) and its clock.
      {"held", hooked->gameHeld()},
      {"time", hooked->time().time},
      {"hintVoice", HintVoice()}};
  text = state.dump();
  return text.data();
}

// The little a scripted child asks for often, cheaply (no JSON, no store):
// "gamestate round catchable".
EMSCRIPTEN_KEEPALIVE const char* hg_test_play() {
  static std::string text;
  const game::Gameflow* flow = Flow();
  const bool catchable = flow != nullptr && flow->netScript != nullptr &&
                         flow->netScript->canCatch &&
                         !hooked->scene().FindGameObjectsWithTag("Bug").empty();
  text = (flow != nullptr ? game::to_string(flow->gameState) : std::string("none")) + " " +
         std::to_string(flow != nullptr ? flow->currentRound : -1) + " " + (catchable ? "1" : "0");
  return text.c_str();
}

// Sets a mixer parameter ("musicVol", in dB), as the settings would.
EMSCRIPTEN_KEEPALIVE int hg_test_set_mixer(const char* name, float db) {
  return hooked->mixer().SetFloat(name, db) ? 1 : 0;
}

// Speaks and shows the language ("English", "Chinese"), as the options'
// language buttons do.
EMSCRIPTEN_KEEPALIVE void hg_test_set_language(const char* name) {
  const std::string language = name;
  hooked->localization().SetLanguage(language);
  if (platform::GameObject* vo = hooked->scene().Find("VO"))
    vo->SendMessage(language == "Chinese" ? "setChineseVO" : "setEnglishVO");
}

// Opens the results screen (1: the simplified one, 0: the history), as the
// round selection's results button does once a test has results.
EMSCRIPTEN_KEEPALIVE int hg_test_show_results(int simplified) {
  game::Gameflow* flow = Flow();
  auto* menus = flow != nullptr ? dynamic_cast<settings::Menus*>(flow->menu) : nullptr;
  if (menus == nullptr) return 0;
  flow->curResultsScreen =
      simplified != 0 ? game::ResultScreenOptions::simplified : game::ResultScreenOptions::original;
  menus->showHearingResultsHistoryMenu();
  return 1;
}

// Opens the detailed report of the results shown, as the results screen's
// button does; 0 when there are none or the browser refused the address.
EMSCRIPTEN_KEEPALIVE int hg_test_open_detailed_report() {
  const auto shown = results::CurrentResults(Flow());
  return shown && settings::Menus::OpenDetailedReport(hooked->browser(), *shown) ? 1 : 0;
}

// The buttons a finger can press now, as a JSON array.
EMSCRIPTEN_KEEPALIVE char* hg_test_controls() {
  static std::string json;
  json = "[";
  for (const platform::GameObject* root : hooked->scene().roots()) AddButtons(*root, "", json);
  json += "]";
  return json.data();
}
}

namespace hearing_web {

namespace {

// clang-format off
EM_JS(void, hg_test_install, (), {
  const audio = () => Module.hgAudio || {};
  Object.assign(window.hgTest, {
    save: (text) => {
      const bytes = lengthBytesUTF8(text) + 1;
      const at = _malloc(bytes);
      stringToUTF8(text, at, bytes);
      const ok = _hg_test_save(at) === 1;
      _free(at);
      return ok;
    },
    load: () => {
      const at = _hg_test_load();
      return at ? UTF8ToString(at) : null;
    },
    saved: () => Module.hgStorage ? Module.hgStorage.saved() : Promise.resolve(false),
    state: () => JSON.parse(UTF8ToString(_hg_test_state())),
    // { gamestate, round, catchable } at a tenth of state()'s cost.
    play: () => {
      const [gamestate, round, catchable] = UTF8ToString(_hg_test_play()).split(' ');
      return { gamestate, round: Number(round), catchable: catchable === '1' };
    },
    setMixer: (name, db) => {
      const bytes = lengthBytesUTF8(name) + 1;
      const at = _malloc(bytes);
      stringToUTF8(name, at, bytes);
      const ok = _hg_test_set_mixer(at, db) === 1;
      _free(at);
      return ok;
    },
    // Each button's rectangle in CSS pixels of the page.
    controls: () => {
      const canvas = document.getElementById('game');
      const box = canvas.getBoundingClientRect();
      const scale = box.width / canvas.width;
      return JSON.parse(UTF8ToString(_hg_test_controls())).map((c) => ({
        kind: c.kind, name: c.name, text: c.text, screen: c.screen,
        x: box.left + c.x * scale, y: box.top + c.y * scale,
        w: c.w * scale, h: c.h * scale }));
    },
    openDetailedReport: () => _hg_test_open_detailed_report() === 1,
    showResults: (simplified) => _hg_test_show_results(simplified ? 1 : 0) === 1,
    setLanguage: (name) => {
      const bytes = lengthBytesUTF8(name) + 1;
      const at = _malloc(bytes);
      stringToUTF8(name, at, bytes);
      _hg_test_set_language(at);
      _free(at);
    },
    // What the audio node plays from now on, by mixer frame (see web_audio_device.cpp).
    startCapture: () => audio().startCapture(),
    // Ends the capture and gives the stretches [from, to) of it asked for
    // (mixer frames), each cut to what the capture holds.
    takeCapture: (stretches) => audio().takeCapture().then((c) => c && stretches.map(([from, to]) => {
      const start = Math.max(0, from - c.startFrame);
      const end = Math.max(start, Math.min(c.left.length, to - c.startFrame));
      return { startFrame: c.startFrame + start, sampleRate: audio().context.sampleRate,
               left: Array.from(c.left.subarray(start, end)),
               right: Array.from(c.right.subarray(start, end)) };
    })),
    framesRendered: () => _hg_web_audio_frames(),
    // When mixer frames reached the output, as the node's reports told it:
    // [{frame, outMs}] (performance.now() milliseconds), and its underruns.
    outputHistory: () => ({ reports: audio().history || [], underruns: audio().underrunLog || [] }),
    audio: () => {
      const a = audio();
      const c = a.context;
      return c ? { sampleRate: c.sampleRate, state: c.state, path: a.path,
                   baseLatency: c.baseLatency || 0, outputLatency: c.outputLatency || 0,
                   aheadFrames: a.aheadFrames || 0, underruns: a.underruns || 0 } : null;
    },
    frames: () => Module.hgFrames || 0,
    // As a phone's browser does when another app takes the sound.
    suspendAudio: () => audio().context.suspend(),
    frameCost: () => {
      const c = Module.hgFrameCost || { total: 0, frames: 0, worst: 0 };
      return { mean: c.frames ? c.total / c.frames : 0, worst: c.worst, frames: c.frames };
    },
    firstFrameAt: () => Module.hgFirstFrameAt || 0,
    // The data folder's files as text, by name (a desktop program reads them).
    dataFiles: () => {
      const folder = '/data/hearing-game';
      const files = {};
      for (const name of FS.readdir(folder)) {
        const path = folder + '/' + name;
        if (FS.isFile(FS.stat(path).mode)) files[name] = FS.readFile(path, { encoding: 'utf8' });
      }
      return files;
    },
  });
  window.hgTest.touchesLogged = [];
  window.hgTest.presses = [];
});

// A tone started: `frame` the mixer frame its first sample is in, `frameMs`
// the page's clock (performance.now()) at the frame that started it,
// `saidMs` when the game takes it to reach the ear (the window's start).
EM_JS(void, hg_test_tone, (double frame, int frequencyHz, int levelDb, int ear, double frameMs,
                           double saidMs), {
  window.hgTest.toneStarts.push({ frame, frequencyHz, levelDb, ear: ear === 0 ? 'left' : 'right',
                                  frameMs, saidMs });
});

// The game withdrew the presentation that started at mixer frame `frame`.
EM_JS(void, hg_test_withdrawn, (double frame), {
  (window.hgTest.withdrawn = window.hgTest.withdrawn || []).push(frame);
});

EM_JS(void, hg_test_frame_cost, (double ms), {
  const c = Module.hgFrameCost || (Module.hgFrameCost = { total: 0, frames: 0, worst: 0 });
  c.total += ms;
  c.frames += 1;
  c.worst = Math.max(c.worst, ms);
  // Frame by frame for a benchmark that asked (tests/browser/frame_bench.mjs).
  if (window.hgBench) window.hgBench.costs.push(performance.now(), ms);
});

// A press the game saw: when it happened and when the frame that took it
// began, milliseconds since 1970 (UTC).
EM_JS(void, hg_test_press, (double wallMs, double frameWallMs), {
  window.hgTest.presses.push({ wall: wallMs, frame: frameWallMs });
});

// A touch as the session log holds it: milliseconds since 1970 (UTC).
EM_JS(void, hg_test_touch_logged, (double unixMs), {
  window.hgTest.touchesLogged.push(unixMs);
});
// clang-format on

}  // namespace

void WatchTestTones(uint64_t mixerFrame, const platform::web::WebClock& clock) {
  const game::Gameflow* flow = Flow();
  // Presentations the game withdrew (an underrun inside them): the last one started.
  std::size_t withdrawn = 0;
  if (flow != nullptr && flow->toneList) {
    const std::string prefix = ORVHearingHelpers::ORVAudioToneList::ToneInterruptedText;
    for (const auto& item : flow->toneList->ListLog.Items()) {
      if (item->Name() != ORVHearingHelpers::LogItemName::Information) continue;
      const std::string* text = item->Value().GetORVValue().As<std::string>();
      if (text != nullptr && text->rfind(prefix, 0) == 0) ++withdrawn;
    }
  }
  if (withdrawn < withdrawals) withdrawals = 0;  // a new tone list
  for (; withdrawals < withdrawn; ++withdrawals) {
    const auto last = flow->toneAudio ? flow->toneAudio->LastPlay() : std::nullopt;
    hg_test_withdrawn(last ? static_cast<double>(last->firstFrame) : -1.0);
  }
  const platform::AudioSourceComponent* channel = flow != nullptr ? flow->toneAudio : nullptr;
  const bool playing = channel != nullptr && channel->IsPlaying();
  // A tone started over the last one counts too (the fast clock of a test
  // can start the next before the last has ended).
  const uint64_t plays = channel != nullptr ? channel->PlayCount() : 0;
  const bool started = playing && (!tonePlaying || plays != tonePlays);
  tonePlays = plays;
  if (started && flow->testTones != nullptr) {
    const auto& table = flow->testTones->tTone;
    const auto at = std::find(table.begin(), table.end(), channel->Clip());
    if (at != table.end()) {
      if (const std::optional<assets::TestTone> tone =
              assets::TestToneAt(static_cast<int>(at - table.begin()))) {
        const auto play = channel->LastPlay();
        const platform::Time& now = hooked->time();
        const double saidSeconds = now.clockSeconds + (flow->timer - now.time);
        hg_test_tone(static_cast<double>(play ? play->firstFrame : mixerFrame), tone->frequencyHz,
                     tone->levelDb, channel->PanStereo() < 0 ? 0 : 1, clock.MsAt(now.clockSeconds),
                     clock.MsAt(saidSeconds));
      }
    }
  }
  tonePlaying = playing;
}

void WatchLoggedTouches() {
  const game::Gameflow* flow = Flow();
  const ORVHearingHelpers::ORVAudioToneList* list =
      flow != nullptr ? flow->toneList.get() : nullptr;
  if (list != touchList) {
    touchList = list;
    touchEntries = 0;
  }
  if (list == nullptr) return;
  const auto& items = list->ListLog.Items();
  for (; touchEntries < items.size(); ++touchEntries) {
    const ORVHearingHelpers::ORVLogItem& item = *items[touchEntries];
    if (item.Name() != ORVHearingHelpers::LogItemName::LogTouch) continue;
    if (const auto* at = item.Value().GetORVValue().As<ORVUtilities::DateTime>()) {
      hg_test_touch_logged(UnixMs(*at));
    }
  }
}

void WatchPresses() {
  if (hooked == nullptr || !hooked->input().GetPointerDown()) return;
  hg_test_press(UnixMs(hooked->input().pointerDownAt().wallClock),
                UnixMs(hooked->time().wallClock));
}

void NoteFrameCost(double milliseconds) {
  hg_test_frame_cost(milliseconds);
}

void InstallTestHooks(platform::App& app) {
  hooked = &app;
  hg_test_install();
}

}  // namespace hearing_web
