#include "settings/calibration.hpp"

#include <algorithm>

#include "flow_state/find_gameflow.hpp"
#include "flow_state/gameflow_state.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/core/app.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/step_sequence.hpp"
#include "settings/output_resolution_text.hpp"

namespace settings {

using platform::Mixer;

Calibration::Calibration() {
  Expose("setLeftEar", &Calibration::setLeftEar);
  Expose("setRightEar", &Calibration::setRightEar);
}

void Calibration::DebugLog(const std::string& text) {
  if (auto* gameflow = game::FindGameflow(scene())) gameflow->DebugLog(text);
}

void Calibration::Highlight(platform::GameObject* ear, bool on) {
  if (!ear) return;
  if (auto* selector = ear->GetComponent<CalibrationSelector>()) selector->setHighlight(on);
}

void Calibration::OnEnable() {
  if (resolutionText) {
    const game::GameflowState* flow = game::FindGameflow(scene());
    resolutionText->text = flow ? OutputResolutionText(app(), flow->calibrationSetting) : "";
  }
  if (ambientSFX) ambientSFX->SetActive(false);
  // Nothing but the tone while it is measured or listened to: the title
  // music (the screen opens from the mode choice too) is held silent.
  Mixer& mixer = app().mixer();
  if (!musicHeld_ && mixer.GetFloat(kMusicParameter, musicDb_)) {
    musicHeld_ = mixer.SetFloat(kMusicParameter, platform::Mixer::kMinGainDb);
  }
  Highlight(leftEar ? leftEarGO : rightEarGO, true);
  if (toneAudio) {
    toneAudio->SetLoop(true);
    // A screening tone may have left the channel turned down.
    toneAudio->SetVolume(1.0f);
  }
  lastSelected = nullptr;
}

void Calibration::OnDisable() {
  if (toneAudio) {
    toneAudio->Stop();
    toneAudio->SetLoop(false);
  }
  if (ambientSFX) ambientSFX->SetActive(true);
  if (musicHeld_) app().mixer().SetFloat(kMusicParameter, musicDb_);
  musicHeld_ = false;
}

void Calibration::selectMe(platform::GameObject* selectedGO) {
  if (selectedGO && selectedGO == leftEarGO) {
    setLeftEar();
  } else if (selectedGO && selectedGO == rightEarGO) {
    setRightEar();
  } else {
    setTone(selectedGO);
  }
}

void Calibration::setLeftEar() {
  SetEar(true);
}
void Calibration::setRightEar() {
  SetEar(false);
}

void Calibration::SetEar(bool left) {
  DebugLog(left ? "Set left ear" : "Set right ear");
  leftEar = left;
  if (toneAudio) toneAudio->SetPanStereo(left ? -1.0f : 1.0f);
  if (platform::GameObject* tone = lastSelected) {
    // Selecting the ear took the selection from the tone button; selecting it
    // again next frame makes it restart its tone in this ear.
    StartSequence(platform::StepSequence().NextFrame().Do([tone] {
      if (auto* selector = tone->GetComponent<CalibrationSelector>()) selector->selectButton();
    }));
  }
  Highlight(left ? leftEarGO : rightEarGO, true);
  Highlight(left ? rightEarGO : leftEarGO, false);
}

void Calibration::setTone(platform::GameObject* selectedGO) {
  lastSelected = selectedGO;
  const auto at = std::find(toneSelectors.begin(), toneSelectors.end(), selectedGO);
  if (!selectedGO || at == toneSelectors.end()) return;
  const auto index = static_cast<std::size_t>(at - toneSelectors.begin());
  DebugLog("Select tone: " + std::to_string(index));
  if (!toneAudio || index >= tTone.size()) return;
  toneAudio->SetPanStereo(leftEar ? -1.0f : 1.0f);
  toneAudio->SetClip(tTone[index]);
  toneAudio->Play();
}

CalibrationSelector::CalibrationSelector() {
  Expose("selectButton", &CalibrationSelector::selectButton);
}

void CalibrationSelector::Awake() {
  if (!button) button = gameObject().GetComponent<platform::Button>();
  if (button) button->onSelect.Bind(this, &CalibrationSelector::Selected);
}

void CalibrationSelector::RemapReferences(const platform::CloneMap& map) {
  calibScr = map(calibScr);
  button = map(button);
}

void CalibrationSelector::Selected() {
  if (calibScr) calibScr->selectMe(&gameObject());
}

void CalibrationSelector::selectButton() {
  if (auto* gameflow = game::FindGameflow(scene())) gameflow->DebugLog("Booooooom!");
  // Away and back, so that the selection changes and its action runs.
  scene().ui.SetSelected(nullptr);
  scene().ui.SetSelected(&gameObject());
}

void CalibrationSelector::setHighlight(bool on) {
  if (button) button->normalColor = on ? highlightColor : platform::Color::White();
}

}  // namespace settings
