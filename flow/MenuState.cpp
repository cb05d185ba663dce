/*
 * Keeps an enabled and a checked flag for each menu item and tells the attached view when one
 * changes. Both setters store the new flag first and notify afterwards, so a view that reads back
 * sees the new state; without a view only the flags change. Radio groups are fixed lists here, and
 * checking one member clears the rest.
 */
#include "MenuState.h"

#include <initializer_list>

namespace gubra {

namespace {

// Indexed by the enumerator's value, so the rows must stand in the enum's order; a missing last
// row would compile and leave an empty name.
constexpr std::array<std::string_view, static_cast<std::size_t>(MenuItem::Count)> Names{
    "MMHra",
    "MMNovaHra",
    "MMUkoncitHra",
    "MMZpetTah",
    "MMVpredTah",
    "MMPoraditTah",
    "MMUlozitHru",
    "MMOtevritHru",
    "MMPokracovat",
    "MMStatistika",
    "MMPripojitSe",
    "MMZalozitHru",
    "MMHratNaServeru",
    "MMKonec",
    "MMNastaveni",
    "MMDeskaCtverec",
    "MMDeskaHvezda",
    "MMHraci4",
    "MMHraci3",
    "MMHraci2",
    "MMHraci1",
    "MMPocitac1",
    "MMPocitac2",
    "MMPocitac3",
    "MMPocitac4",
    "MMSila",
    "MMBarvy",
    "MMJmena",
    "MMZobrazeni",
    "MMMozneTahy",
    "MMPosledniTah",
    "MMAnimace",
    "MMStavovyRadek",
    "MMVysledky",
    "MMVelikostOkna",
    "MMVyrazneFigurky",
    "MMSeznamTahu",
    "MMZvuky",
    "MMChat",
    "MMMoznosti",
    "MMNactiStandard",
    "MMUlozitNastaveni",
    "MMUkladatNastaveni",
    "MMJazyk",
    "MMNapoveda",
    "MMHelp",
    "MMUvod",
    "MMAbout",
};

constexpr std::array<MenuItem, 2> BoardGroup{MenuItem::MMDeskaCtverec, MenuItem::MMDeskaHvezda};
constexpr std::array<MenuItem, 4> PlayersGroup{MenuItem::MMHraci4, MenuItem::MMHraci3,
                                               MenuItem::MMHraci2, MenuItem::MMHraci1};

} // namespace

std::string_view MenuItemName(MenuItem item) {
    return Names[static_cast<std::size_t>(item)];
}

MenuState::MenuState() {
    // No view is attached yet, so the flags are set directly.
    items_[Index(MenuItem::MMUkoncitHra)].enabled = false;
    items_[Index(MenuItem::MMZpetTah)].enabled = false;
    items_[Index(MenuItem::MMVpredTah)].enabled = false;
    items_[Index(MenuItem::MMPoraditTah)].enabled = false;
    items_[Index(MenuItem::MMUlozitHru)].enabled = false;
    items_[Index(MenuItem::MMDeskaHvezda)].checked = true;
    items_[Index(MenuItem::MMHraci3)].checked = true;
}

void MenuState::Enable(MenuItem item, bool on) {
    Item& it = items_[Index(item)];
    if (it.enabled == on) return;
    it.enabled = on;
    if (view_) view_->MenuChanged(item);
}

// Checking MMHraci4 while MMHraci3 is checked clears MMHraci3 first and then sets MMHraci4, so the
// view hears of two items. Unchecking a radio item leaves its group with none checked.
void MenuState::Check(MenuItem item, bool on) {
    auto uncheckOthers = [&](const auto& group) {
        bool member = false;
        for (MenuItem m : group) member |= m == item;
        if (!member || !on) return;
        for (MenuItem m : group)
            if (m != item && items_[Index(m)].checked) {
                items_[Index(m)].checked = false;
                if (view_) view_->MenuChanged(m);
            }
    };
    uncheckOthers(BoardGroup);
    uncheckOthers(PlayersGroup);
    Item& it = items_[Index(item)];
    if (it.checked == on) return;
    it.checked = on;
    if (view_) view_->MenuChanged(item);
}

} // namespace gubra
