// The enabled and checked states of the main menu's items: part of the
// game's state (the chosen board is a check mark, the take-back offer is an
// enabled item), kept here so the turn flow runs without a window.
#pragma once

#include "PlayerView.h"

#include <array>
#include <string_view>

namespace gubra {

std::string_view MenuItemName(MenuItem item);

class MenuState {
  public:
    MenuState();
    void SetView(PlayerView* view) { view_ = view; }

    bool Enabled(MenuItem item) const { return items_[Index(item)].enabled; }
    bool Checked(MenuItem item) const { return items_[Index(item)].checked; }
    void Enable(MenuItem item, bool on);
    // Checking a radio item unchecks the others of its group.
    void Check(MenuItem item, bool on = true);

  private:
    struct Item {
        bool enabled = true;
        bool checked = false;
    };
    static std::size_t Index(MenuItem item) { return static_cast<std::size_t>(item); }
    std::array<Item, static_cast<std::size_t>(MenuItem::Count)> items_{};
    PlayerView* view_ = nullptr;
};

} // namespace gubra
