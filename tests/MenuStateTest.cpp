// The menu is read from the game: a window that redraws the items that
// changed whenever the game says its state changed must show, after every
// command, exactly what the game offers.
#include "MenuState.h"
#include "RecordingView.h"
#include "TurnFlow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace gubra::test {
namespace {

class MenuView : public RecordingView {
  public:
    const TurnFlow* flow = nullptr;
    MenuState shown;
    void StateChanged() override { shown = MenuState::Of(*flow); }
};

std::string Names(const std::vector<MenuItem>& items) {
    std::string s;
    for (MenuItem i : items) (s += ' ') += MenuItemName(i);
    return s;
}

TEST(MenuState, TheShownMenuFollowsEveryCommand) {
    MenuView view;
    TurnFlow flow(view);
    view.flow = &flow;
    using MI = MenuItem;
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"standard settings", [&] { flow.MMNactiStandardClick(); }},
        {"star", [&] { ChooseFromMenu(flow, MI::MMDeskaHvezda); }},
        {"square, two", [&] { flow.ChooseSettings(true, 2); }},
        {"computer 3", [&] { flow.SetComputer(3, true); }},
        {"strength", [&] { flow.MMSilaClick(Strength::Zacatecnik); }},
        {"a switch", [&] { ChooseFromMenu(flow, MI::MMAnimace); }},
        {"save on exit", [&] { flow.SetSaveOnExit(!flow.Settings().saveOnExit); }},
        {"new game", [&] { flow.MMNovaHraClick(); }},
        {"a move",
         [&] {
             const MoveRecord m = flow.Game().RulesMove();
             ASSERT_TRUE(flow.Entry.SelectCell(m.FromX, m.FromY));
             flow.Entry.HraClovek(m.ToX, m.ToY);
         }},
        {"take back", [&] { flow.MMZpetTahClick(); }},
        {"again", [&] { flow.MMVpredTahClick(); }},
        {"a selection", [&] { ASSERT_TRUE(flow.Entry.SelectCell(5, 1)); }},
        {"elsewhere", [&] { flow.SetElsewhere(3); }},
        {"end", [&] { flow.MMUkoncitHraClick(true); }},
    };
    std::vector<MenuItem> everChanged;
    for (const auto& [what, step] : steps) {
        const MenuState before = view.shown;
        step();
        const MenuState now = MenuState::Of(flow);
        EXPECT_EQ(Names(now.Changes(view.shown)), "") << "after " << what;
        for (MenuItem i : now.Changes(before)) everChanged.push_back(i);
    }
    // The game offered and withdrew what the steps should have touched.
    for (MI item : {MI::MMNovaHra, MI::MMUkoncitHra, MI::MMZpetTah, MI::MMVpredTah,
                    MI::MMPoraditTah, MI::MMDeskaHvezda, MI::MMHraci2, MI::MMPocitac3, MI::MMSila,
                    MI::MMAnimace, MI::MMUkladatNastaveni})
        EXPECT_NE(std::find(everChanged.begin(), everChanged.end(), item), everChanged.end())
            << MenuItemName(item);
}

} // namespace
} // namespace gubra::test
