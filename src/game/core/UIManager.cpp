/*
 * Switches the HUD between screen states and passes button clicks on to the GameManager. Creation
 * gathers the widgets named by the state records into one list; each change of state shows the
 * requested record's widgets and hides the rest of that list. Without a GameManager the handlers
 * skip the forwarded call.
 */
#include "game/core/UIManager.h"

#include <algorithm>

#include "game/core/GameManager.h"

namespace game {

void UIManager::OnCreate() {
    platform::RegisterInstance(Instance, this);
    _uiElements.clear();
    for (const UIStateViewData& view : _stateViews) {
        for (const auto& element : view.activeElements) {
            // A widget shared by several states is kept once: ChangeState erases a single match,
            // so a second entry would hide the widget just shown.
            if (element && std::find(_uiElements.begin(), _uiElements.end(), element) == _uiElements.end()) {
                _uiElements.push_back(element);
            }
        }
    }
    // Only the value is set here; no widget is shown or hidden until ChangeState runs.
    _currentState = UIState::Start;
}

void UIManager::OnDestroy() {
    platform::ClearInstance(Instance, this);
}

void UIManager::ChangeState(UIState state) {
    auto record = std::find_if(_stateViews.begin(), _stateViews.end(),
                               [state](const UIStateViewData& v) { return v.uIState == state; });
    // Content validation requires a record for every state that is requested; without one the state
    // still changes but no widget is touched.
    _requestedViewData = record == _stateViews.end() ? nullptr : &*record;
    // Starts as the full list and loses each widget that is shown. With A, B and C known and a
    // state naming B, A and C remain to be hidden.
    _stateDisabledUiElements = _uiElements;
    if (_requestedViewData) {
        for (const auto& element : _requestedViewData->activeElements) {
            if (UIElement* e = element.Get())
                e->Show();
            auto it = std::find(_stateDisabledUiElements.begin(), _stateDisabledUiElements.end(), element);
            if (it != _stateDisabledUiElements.end())
                _stateDisabledUiElements.erase(it);
        }
        for (const auto& element : _stateDisabledUiElements) {
            if (UIElement* e = element.Get())
                e->Hide();
        }
    }
    // Set last, so a widget that asks for the current state from its Show or Hide still gets the
    // previous one.
    _currentState = state;
}

void UIManager::OnStartGameClick() {
    ChangeState(UIState::ActionPhase);
    if (GameManager::Instance)
        GameManager::Instance->OnLevelStarted();
}

void UIManager::OnTestWinLoseClick(bool isWin) {
    if (GameManager::Instance)
        GameManager::Instance->OnLevelFinished(isWin);
}

void UIManager::OnEndScreenBtnClick(bool /*isWin*/) {
    if (GameManager::Instance)
        GameManager::Instance->Init();
}

void UIManager::AddCoins() {
    if (GameManager::Instance)
        GameManager::Instance->AddCoins(1000);
}

void UIManager::NormalizeLabels() {
    for (UIStateViewData& view : _stateViews) view.title = std::string(UIStateName(view.uIState));
}

void UIManager::RemapRefs(const platform::RefRemap& r) {
    for (UIStateViewData& view : _stateViews) r.Remap(view.activeElements);
}

}  // namespace game
