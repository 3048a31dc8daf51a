#include "page_life.hpp"

#include <emscripten.h>

#include <exception>
#include <string>

#include "audiometry/log_item.hpp"
#include "flow_state/find_gameflow.hpp"
#include "game/gameflow.hpp"
#include "platform/audio/audio_source_component.hpp"
#include "platform/core/app.hpp"
#include "platform/core/console.hpp"
#include "platform/web/web_backend.hpp"
#include "results/archive_results.hpp"

namespace {

platform::App* page = nullptr;
platform::web::WebClock* pageClock = nullptr;
bool paused = false;
bool persistAsked = false;
int frames = 0;

game::Gameflow* Flow() {
  return page != nullptr ? dynamic_cast<game::Gameflow*>(game::FindGameflow(page->scene()))
                         : nullptr;
}

bool InARound(const game::Gameflow& flow) {
  return flow.gameState == game::gamestate::game || flow.gameState == game::gamestate::scoreCount;
}

bool TestRunning(const game::Gameflow& flow) {
  switch (flow.gameState) {
    case game::gamestate::intro:
    case game::gamestate::introPart2:
    case game::gamestate::introPart3:
    case game::gamestate::game:
    case game::gamestate::scoreCount:
      return true;
    default:
      return false;
  }
}

// A tone in its response window when the page paused: the child may not
// have heard it (no sound, or no screen), so it is played again after a new
// wait, and its first presentation, without touches, is not its answer.
void PresentTheToneAgain(game::Gameflow& flow) {
  if (flow.gameState != game::gamestate::game || flow.clicked || !flow.tone) return;
  if (flow.toneLoopState != game::ToneLoopState::sounding) return;
  flow.PresentToneAgain("the page paused while it played");
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void hg_page_pause(int pause) {
  if (pageClock == nullptr || (pause != 0) == paused) return;
  paused = pause != 0;
  // The game clock stands still while paused: the new wait runs after it.
  if (game::Gameflow* flow = Flow(); paused && flow != nullptr) PresentTheToneAgain(*flow);
  pageClock->Hold(paused);
}

// The page is going (closed, reloaded) or hidden: a round that runs is
// archived as it stands, an unfinished test.
EMSCRIPTEN_KEEPALIVE void hg_page_leaving(int closing) {
  game::Gameflow* flow = Flow();
  if (flow == nullptr || !InARound(*flow) || !flow->toneList) return;
  PresentTheToneAgain(*flow);
  try {
    if (closing != 0) {
      flow->toneList->ListLog.Add(ORVHearingHelpers::ORVLogItem(
          ORVHearingHelpers::LogItemName::Debug,
          ORVHearingHelpers::ORVValue("Unfinished: the page was closed during round " +
                                      std::to_string(flow->currentRound + 1))));
    }
    // As at a round's end: the results history ("Test not finished: ..."),
    // the archive entry and the last session log, so that every screen after
    // a reload says what this test is.
    flow->updateResults();
    if (!flow->archiveProblem.empty())
      platform::Console::LogWarning("The unfinished test could not be archived");
    platform::web::FlushDataFolder();
  } catch (const std::exception& e) {
    platform::Console::LogWarning(std::string("The unfinished test: ") + e.what());
  }
}
}

namespace hearing_web {

namespace {

// clang-format off
EM_JS(void, hg_page_life_install, (), {
  const cover = document.createElement('div');
  cover.id = 'go-on';
  cover.setAttribute('role', 'button');
  cover.textContent = 'Tap to go on';
  document.body.appendChild(cover);
  const life = { started: false, hidden: false, test: false };
  Module.hgLife = life;
  const context = () => Module.hgAudio && Module.hgAudio.context;
  const update = () => {
    const c = context();
    if (c && c.state === 'running') life.started = true;
    const stopped = life.started && (life.hidden || (c && c.state !== 'running'));
    document.body.dataset.paused = stopped ? 'true' : 'false';
    _hg_page_pause(stopped ? 1 : 0);
  };
  life.update = update;
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') {
      life.hidden = true;
      _hg_page_leaving(0);
    }
    update();
  });
  window.addEventListener('pagehide', () => _hg_page_leaving(1));
  window.addEventListener('beforeunload', (e) => {
    if (!life.test) return;
    e.preventDefault();
    e.returnValue = '';
  });
  cover.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    life.hidden = false;
    const c = context();
    if (c && c.state !== 'running') c.resume().then(update, update);
    update();
  });
  const watchContext = () => {
    const c = context();
    if (!c) return setTimeout(watchContext, 500);
    c.addEventListener('statechange', update);
  };
  watchContext();
});
EM_JS(void, hg_page_test_running, (int running), {
  if (Module.hgLife) Module.hgLife.test = running !== 0;
});
// clang-format on

}  // namespace

void InstallPageLife(platform::App& app, platform::web::WebClock& clock) {
  page = &app;
  pageClock = &clock;
  hg_page_life_install();
}

bool PagePaused() {
  return paused;
}

void WatchTheTest() {
  game::Gameflow* flow = Flow();
  if (flow == nullptr) return;
  hg_page_test_running(TestRunning(*flow) ? 1 : 0);
  // What the storage says goes where the screener reads of the archive.
  const std::string problem = platform::web::StorageProblem();
  if (!problem.empty() && flow->archiveProblem.find(problem) == std::string::npos)
    flow->archiveProblem += (flow->archiveProblem.empty() ? "" : " ") + problem;
  if (!persistAsked && ++frames % 60 == 0 &&
      results::ArchiveResults::ResultsArchiveCount(page->store()) > 0) {
    persistAsked = true;
    platform::web::AskToKeepTheData();
  }
}

}  // namespace hearing_web
