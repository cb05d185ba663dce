/*
 * Turns an ended game into running totals and carries those totals through tab-separated text.
 * FinishedGameOf flattens the flow's results into a FinishedGame, which Count adds to two maps:
 * one by name and board, one by name and computer strength. Write puts out a line for each record,
 * and Read takes the fields back by position, so the two must agree on their order. Read also
 * holds a record to the sums that counting keeps, and a line that breaks them is dropped alone.
 */
#include "Statistics.h"

#include "Strength.h"
#include "TurnFlow.h"

#include <charconv>
#include <set>
#include <type_traits>

namespace gubra {

FinishedGame FinishedGameOf(const TurnFlow& flow, const std::function<std::string(int)>& keyOf) {
    FinishedGame game;
    game.square = flow.Tahy.IsSquareBoard();
    for (const TurnFlow::SeatResult& r : flow.Results()) {
        FinishedGame::Seat s;
        s.name = keyOf(r.player);
        s.place = r.place;
        s.resigned = r.resigned;
        s.moves = r.moves;
        // Kind and strength are read as the flow has them now, so this has to run before seats or
        // levels change. stoodIn keeps its default, as the results do not tell it.
        s.computer = flow.Kind(r.player) == SeatKind::Computer;
        s.strength = RowOf(flow.Level[std::size_t(r.player)]).number;
        game.seats.push_back(std::move(s));
    }
    return game;
}

void Statistics::Count(const FinishedGame& game) {
    // A set, so that two computers of one strength count as one opponent: seats at 1, 1 and 3 give
    // each person one game against 1 and one against 3.
    std::set<int> strengths;
    for (const FinishedGame::Seat& s : game.seats)
        if (s.computer && !s.stoodIn) strengths.insert(s.strength);
    for (const FinishedGame::Seat& s : game.seats) {
        if (s.computer) continue;
        // The lookup makes an all-zero record at a name's first game on this board.
        PlayerRecord& r = players_[{s.name, game.square}];
        ++r.played;
        // The computer's place is not his.
        if (s.stoodIn) {
            // Leaving here also skips the strengths below, so the game counts against none of
            // them.
            ++r.stoodIn;
            continue;
        }
        // A resigned seat carries a place too (the first of four to resign has 4), so the place
        // alone does not prove a finish.
        const bool finished = s.place >= 1 && s.place <= 4 && !s.resigned;
        if (s.resigned) ++r.resigned;
        if (finished) {
            ++r.places[std::size_t(s.place - 1)];
            ++r.finished;
            r.moves += s.moves;
        }
        for (int strength : strengths) {
            VersusRecord& v = versus_[{s.name, strength}];
            ++v.played;
            if (finished && s.place == 1) ++v.won;
            if (s.resigned) ++v.resigned;
        }
    }
}

void Statistics::Clear() {
    players_.clear();
    versus_.clear();
}

namespace {

constexpr std::string_view Heading = "# Gubra statistics 1";

// Splits at each tab and keeps empty fields, so two tabs in a row give an empty one between them.
// The results are views into the caller's text and must not outlive it.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) return fields;
        line.remove_prefix(tab + 1);
    }
}

// A count: plain digits, within reason.
bool Number(std::string_view text, long long& value) {
    if (text.empty() || text.size() > 15 || (text.size() > 1 && text[0] == '0')) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use; the end check is what refuses 12x.
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

std::string Statistics::Write() const {
    std::string text(Heading);
    text += '\n';
    // A name is cleaned before it is counted; one that could break a line
    // is not written all the same.
    auto sound = [](const std::string& name) { return name.find_first_of("\t\n\r") == name.npos; };
    // Field by field: appending is all it takes, and GCC 12 warns falsely
    // of a literal added to a temporary string.
    auto field = [&text](const auto& value) {
        // The tab goes before the field, so no line ends in one, which Fields would read as a
        // further empty field.
        text += '\t';
        if constexpr (std::is_arithmetic_v<std::decay_t<decltype(value)>>)
            text += std::to_string(value);
        else
            text += value;
    };
    for (const auto& [key, r] : players_) {
        if (!sound(key.first)) continue;
        text += "player";
        field(std::string_view(key.second ? "square" : "star"));
        field(key.first);
        for (long long n : {(long long)r.played, (long long)r.places[0], (long long)r.places[1],
                            (long long)r.places[2], (long long)r.places[3], (long long)r.resigned,
                            (long long)r.finished, r.moves})
            field(n);
        text += '\n';
    }
    for (const auto& [key, v] : versus_) {
        if (!sound(key.first)) continue;
        text += "versus";
        field(key.second);
        field(key.first);
        field(v.played);
        field(v.won);
        field(v.resigned);
        text += '\n';
    }
    // A line of its own, which a reader that knows none skips.
    for (const auto& [key, r] : players_) {
        if (!sound(key.first) || !r.stoodIn) continue;
        text += "stoodin";
        field(std::string_view(key.second ? "square" : "star"));
        field(key.first);
        field(r.stoodIn);
        text += '\n';
    }
    return text;
}

Statistics Statistics::Read(std::string_view text) {
    Statistics s;
    std::vector<std::pair<std::pair<std::string, bool>, long long>> stoodIn;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // A last line without a newline has end at npos: it is taken whole, and emptying the text
        // ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::vector<std::string_view> f = Fields(line);
        std::vector<long long> n;
        const std::size_t first = 3;
        for (std::size_t i = first; i < f.size(); ++i) {
            long long v = 0;
            if (!Number(f[i], v)) break;
            n.push_back(v);
        }
        // A field that is no number stops the collecting, so the counts differ and the line goes.
        // The heading has no tab, makes a single field and is skipped here too.
        if (f.size() < first || f[2].empty() || n.size() != f.size() - first) continue;
        const std::string name(f[2]);
        if (f[0] == "player" && n.size() == 8 && (f[1] == "square" || f[1] == "star")) {
            PlayerRecord r;
            r.played = int(n[0]);
            for (std::size_t k = 0; k < 4; ++k) r.places[k] = int(n[1 + k]);
            r.resigned = int(n[5]);
            r.finished = int(n[6]);
            r.moves = n[7];
            // With 10 played, places 3, 2, 1, 0, 6 finished and 2 resigned, 6 equals 6 and 8 is
            // within 10, so the record stands.
            const long long placed = n[1] + n[2] + n[3] + n[4];
            // What cannot have been counted is no record.
            if (placed != r.finished || r.finished + r.resigned > r.played) continue;
            // emplace leaves an existing key alone, so the first of two lines for the same player
            // and board counts.
            s.players_.emplace(std::pair{name, f[1] == "square"}, r);
        } else if (f[0] == "stoodin" && n.size() == 1 && (f[1] == "square" || f[1] == "star")) {
            // Held back until all lines are read, because the check needs the player's record,
            // wherever its line stands.
            stoodIn.push_back({{name, f[1] == "square"}, n[0]});
        } else if (f[0] == "versus" && n.size() == 3 && f[1].size() == 1 && f[1][0] >= '1' &&
                   f[1][0] <= '3') {
            VersusRecord v{int(n[0]), int(n[1]), int(n[2])};
            if (v.won + v.resigned > v.played) continue;
            s.versus_.emplace(std::pair{name, f[1][0] - '0'}, v);
        }
    }
    // Only for a player counted, and no more games than he played apart
    // from those he finished or resigned.
    for (const auto& [key, n] : stoodIn) {
        const auto it = s.players_.find(key);
        if (it == s.players_.end() || it->second.stoodIn) continue;
        PlayerRecord& r = it->second;
        if (n <= r.played - r.finished - r.resigned) r.stoodIn = int(n);
    }
    return s;
}

} // namespace gubra
