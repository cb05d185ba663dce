// The main menu's items and what each shows of the game: enabled or not,
// checked or not, read from the game and its settings whenever asked. It
// keeps nothing of its own, so the menu can never disagree with the game;
// a window shows the items that differ from what it showed last.
#pragma once

#include "GameSettings.h"
#include "Strength.h"

#include <array>
#include <string_view>
#include <vector>

namespace gubra {

class TurnFlow;

enum class MenuItem {
    MMHra,
    MMNovaHra,
    MMUkoncitHra,
    MMZpetTah,
    MMVpredTah,
    MMPoraditTah,
    MMUlozitHru,
    MMOtevritHru,
    MMPokracovat,
    MMStatistika,
    MMPripojitSe,
    MMZalozitHru,
    MMHratNaServeru,
    MMKonec,
    MMNastaveni,
    MMDeskaCtverec,
    MMDeskaHvezda,
    MMHraci4,
    MMHraci3,
    MMHraci2,
    MMHraci1,
    MMPocitac1,
    MMPocitac2,
    MMPocitac3,
    MMPocitac4,
    // The strengths' own items come from the table of strengths.
    MMSila,
    MMBarvy,
    MMJmena,
    MMZobrazeni,
    MMMozneTahy,
    MMPosledniTah,
    MMAnimace,
    MMStavovyRadek,
    MMVysledky,
    MMVelikostOkna,
    MMVyrazneFigurky,
    MMSeznamTahu,
    MMZvuky,
    MMChat,
    MMMoznosti,
    MMNactiStandard,
    MMUlozitNastaveni,
    MMUkladatNastaveni,
    MMJazyk,
    MMNapoveda,
    MMHelp,
    MMUvod,
    MMAbout,
    Count
};

std::string_view MenuItemName(MenuItem item);

class MenuState {
  public:
    // As the menu stands before any game and any setting.
    MenuState();
    // As the game and its settings stand now.
    static MenuState Of(const TurnFlow& flow);

    bool Enabled(MenuItem item) const { return items_[Index(item)].enabled; }
    bool Checked(MenuItem item) const { return items_[Index(item)].checked; }
    // The items shown otherwise than in `before`; MMSila where the chosen
    // strength differs.
    std::vector<MenuItem> Changes(const MenuState& before) const;

  private:
    struct Item {
        bool enabled = true;
        bool checked = false;
        friend bool operator==(const Item&, const Item&) = default;
    };
    static std::size_t Index(MenuItem item) { return static_cast<std::size_t>(item); }
    void Set(MenuItem item, bool enabled, bool checked) {
        items_[Index(item)] = {enabled, checked};
    }
    std::array<Item, static_cast<std::size_t>(MenuItem::Count)> items_{};
    Strength strength_ = SettingsStrength;
};

// The switch of "Zobrazení" an item turns on and off; null for any other.
bool GameSettings::*SwitchOf(MenuItem item);
// A settings item chosen: a board, a player count or a switch of
// "Zobrazení"; any other item does nothing.
void ChooseFromMenu(TurnFlow& flow, MenuItem item);

} // namespace gubra
