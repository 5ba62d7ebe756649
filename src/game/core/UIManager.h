#pragma once
// The screen-state switcher: for each state, which widgets are visible; a change shows exactly those
// and hides every other widget any state names. Also the handlers of the start, end and test buttons.
#include <vector>

#include "game/core/UIStateViewData.h"
#include "platform/core/Component.h"

namespace game {

class UIManager : public platform::Component {
    PARKLOOP_COMPONENT(UIManager)
public:
    static inline UIManager* Instance = nullptr;

    // Designer value: one record per state.
    std::vector<UIStateViewData> _stateViews;

    UIState GetCurrentState() const { return _currentState; }
    void ChangeState(UIState state);

    // Button handlers.
    void OnStartGameClick();
    void OnTestWinLoseClick(bool isWin);
    void OnEndScreenBtnClick(bool isWin);
    void AddCoins();

    /// The designer-edit hook: each record's title becomes its state's name.
    void NormalizeLabels();

    /// Every widget named by any record, in first-mention order (built at creation).
    const std::vector<platform::Ref<UIElement>>& Elements() const { return _uiElements; }
    void RemapRefs(const platform::RefRemap& r) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    std::vector<platform::Ref<UIElement>> _uiElements;
    std::vector<platform::Ref<UIElement>> _stateDisabledUiElements;
    const UIStateViewData* _requestedViewData = nullptr;
    UIState _currentState = UIState::Start;
};

}  // namespace game
