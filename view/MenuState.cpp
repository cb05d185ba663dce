/*
 * Builds a snapshot of the menu from the game's flow, compares two snapshots, and carries a chosen
 * settings item back to the flow. Three tables tie items to player counts, seats and settings
 * fields, and reading and choosing share the count and switch tables, so the two directions agree.
 * A choice changes no snapshot: its effect shows once a new one is taken from the flow.
 */
#include "MenuState.h"

#include "TurnFlow.h"

#include <initializer_list>

namespace gubra {

namespace {

// Indexed by the enum's value, so the order must be exactly that of MenuItem. A name left out
// still compiles: those after it move up one and the last item gets an empty name.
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

// Indexed by the player count itself, 1 to 4. Entry 0 only fills the place, and the loops start at
// 1 to pass it by.
constexpr MenuItem CountItems[] = {MenuItem::MMHraci1, MenuItem::MMHraci1, MenuItem::MMHraci2,
                                   MenuItem::MMHraci3, MenuItem::MMHraci4};
constexpr MenuItem SeatItems[] = {MenuItem::MMPocitac1, MenuItem::MMPocitac1, MenuItem::MMPocitac2,
                                  MenuItem::MMPocitac3, MenuItem::MMPocitac4};

struct SwitchItem {
    MenuItem item;
    bool GameSettings::*field;
};
// Both the check marks and SwitchOf read this table, so a row here is enough for a switch to be
// shown and to be chosen.
constexpr SwitchItem Switches[] = {
    {MenuItem::MMMozneTahy, &GameSettings::possibleMoves},
    {MenuItem::MMPosledniTah, &GameSettings::lastMove},
    {MenuItem::MMAnimace, &GameSettings::animation},
    {MenuItem::MMStavovyRadek, &GameSettings::statusLine},
    {MenuItem::MMVysledky, &GameSettings::results},
    {MenuItem::MMVelikostOkna, &GameSettings::resizable},
    {MenuItem::MMVyrazneFigurky, &GameSettings::clearPieces},
    {MenuItem::MMSeznamTahu, &GameSettings::moveList},
    {MenuItem::MMZvuky, &GameSettings::sounds},
    {MenuItem::MMChat, &GameSettings::chat},
};

} // namespace

std::string_view MenuItemName(MenuItem item) {
    return Names[static_cast<std::size_t>(item)];
}

MenuState::MenuState() {
    items_[Index(MenuItem::MMUkoncitHra)].enabled = false;
    items_[Index(MenuItem::MMZpetTah)].enabled = false;
    items_[Index(MenuItem::MMVpredTah)].enabled = false;
    items_[Index(MenuItem::MMPoraditTah)].enabled = false;
    items_[Index(MenuItem::MMUlozitHru)].enabled = false;
    items_[Index(MenuItem::MMDeskaHvezda)].checked = true;
    items_[Index(MenuItem::MMHraci3)].checked = true;
}

MenuState MenuState::Of(const TurnFlow& flow) {
    // Items not set below keep what the constructor gave them, which is enabled and unchecked for
    // those it doesn't name.
    MenuState m;
    const GameSettings& s = flow.Settings();
    // Between games the settings are open and a game may begin.
    const bool between = !flow.GameRunning();
    for (MenuItem item : {MenuItem::MMNovaHra, MenuItem::MMNastaveni, MenuItem::MMNactiStandard,
                          MenuItem::MMOtevritHru})
        m.Set(item, between, false);
    m.Set(MenuItem::MMUkoncitHra, !between, false);
    m.Set(MenuItem::MMUlozitHru, !between, false);
    m.Set(MenuItem::MMZpetTah, flow.TakeBackOffered(), false);
    m.Set(MenuItem::MMVpredTah, flow.RedoOffered(), false);
    m.Set(MenuItem::MMPoraditTah, flow.HintOffered(), false);
    // The player counts the board does not take are greyed, and so are the
    // seats that do not take part.
    m.Set(MenuItem::MMDeskaCtverec, true, s.square);
    m.Set(MenuItem::MMDeskaHvezda, true, !s.square);
    // With s.players at 3 only MMHraci3 is checked; a count can be greyed and checked at once, as
    // the two are worked out apart.
    for (int n = 1; n <= 4; ++n)
        m.Set(CountItems[n], TurnFlow::CountOffered(s.square, n), s.players == n);
    for (int p = 1; p <= 4; ++p)
        m.Set(SeatItems[p], TakesPart(p, s.players), flow.Kind(p) == SeatKind::Computer);
    for (const SwitchItem& w : Switches) m.Set(w.item, true, s.*w.field);
    m.Set(MenuItem::MMUkladatNastaveni, true, s.saveOnExit);
    // The strength has no flag among the items, so it travels beside them for Changes to compare.
    m.strength_ = s.strength;
    return m;
}

std::vector<MenuItem> MenuState::Changes(const MenuState& before) const {
    std::vector<MenuItem> changed;
    // Goes in the enum's order and lists an item once, even when both its flags differ. MMSila
    // also counts as changed when its flags are equal but the strength is not.
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (!(items_[i] == before.items_[i]) ||
            (MenuItem(i) == MenuItem::MMSila && strength_ != before.strength_))
            changed.push_back(MenuItem(i));
    return changed;
}

bool GameSettings::*SwitchOf(MenuItem item) {
    for (const SwitchItem& w : Switches)
        if (w.item == item) return w.field;
    return nullptr;
}

void ChooseFromMenu(TurnFlow& flow, MenuItem item) {
    if (item == MenuItem::MMDeskaCtverec || item == MenuItem::MMDeskaHvezda)
        return flow.MMDeskaClick(item == MenuItem::MMDeskaCtverec);
    for (int n = 1; n <= 4; ++n)
        if (item == CountItems[n]) return flow.MMHraciClick(n);
    // SwitchOf gives null for an item outside the table, so MMUkladatNastaveni, though it shows a
    // check mark, does nothing here.
    if (bool GameSettings::*field = SwitchOf(item)) flow.MMZobrazeniClick(field);
}

} // namespace gubra
