// The lobby's archive: every finished game kept with its players' places
// and, at a rated table, their ratings changed in the same transaction;
// the lines that read the archive. Everything is asked of the store's
// thread and told here when it comes back.
#include "Accounts.h"
#include "Archiving.h"
#include "GameFile.h"
#include "Lobby.h"
#include "Ratings.h"

#include <algorithm>
#include <cmath>

namespace gubra::net {

namespace {

// Links the skill scale to the shown one: a mu of 25 shows as 1500, and each point of mu or sigma
// is worth 42. ShownRating goes one way and RateAndArchive goes back for the computer's figures,
// so both must use the same pair.
constexpr double ShownPerSkill = 42, SkillStart = 25;

// Games of more than two are rated by Weng-Lin's mu and sigma, shown on
// Glicko-2's scale so that both start at 1500/350.
bool ManyPlayers(const std::string& variant) {
    // Only this exact spelling counts as a game of two; any other variant, a two-player star
    // included, is held as mu and sigma. A stored rating therefore means nothing without its
    // variant beside it.
    return variant != "square/2";
}
// Held at zero, since a very low mu would show negative: mu -12 gives 1500 + 42 * -37 = -54, shown
// as 0.
int Whole(double v) {
    return std::max(0, int(std::lround(v)));
}
} // namespace

// Takes a rating on the scale it is stored in. For "square/4", mu 30 and sigma 5 become 1500 + 42
// * 5 = 1710 and 42 * 5 = 210, so "1710/210". The deviation is a width, so it is scaled but not
// shifted; "square/2" is only rounded.
std::string ShownRating(const std::string& variant, double rating, double deviation) {
    if (ManyPlayers(variant)) {
        rating = 1500 + ShownPerSkill * (rating - SkillStart);
        deviation *= ShownPerSkill;
    }
    return std::to_string(Whole(rating)) + '/' + std::to_string(Whole(deviation));
}
// Compares on the shown scale, before rounding, so that one limit serves both rating systems. A
// deviation exactly at the limit is no longer provisional.
bool ShownProvisional(const std::string& variant, double deviation) {
    return (ManyPlayers(variant) ? deviation * ShownPerSkill : deviation) > ProvisionalDeviation;
}

namespace {

std::string Shown(const std::string& variant, double rating, double deviation) {
    return ShownRating(variant, rating, deviation);
}

// The server's computer at each strength, fixed and published.
double ComputerRating(Strength level) {
    // These are figures of the shown scale, and games of more than two need them converted before
    // use. Any strength not named here gets the highest rating.
    switch (level) {
    case Strength::Zacatecnik:
        return 1200;
    case Strength::Pokrocily:
        return 1500;
    default:
        return 1800;
    }
}
constexpr double ComputerDeviation = 60;

// A seat as the end of its game found it.
struct SeatEnd {
    int seat = 0;
    // The key stays empty for a seat with no account at the table, which bars a person's seat from
    // a rated game.
    std::string key, name;
    bool computer = false;
    Strength level = Strength::Pokrocily;
    Outcome outcome;
};

} // namespace

// Carries one game from the network's thread to the store's and back. It holds copies, not
// references to the table, so the table may close or start another game while the store works.
struct Lobby::Finished {
    ArchivedGame game;
    std::vector<SeatEnd> seats;
    std::string code;
    // Lets Archived tell whether the table still shows this game.
    std::uint64_t number = 0;
    // Filled in on the store's thread.
    std::optional<long long> id;
    std::string why;
};

// Runs on the network's thread and copies all it needs out of the table before asking the store,
// whose job then touches nothing but the Finished. Without a store the game is simply not kept.
void Lobby::GameOver(Table& t) {
    if (!store_) return;
    const HostSession& s = *t.session;
    const TurnFlow& flow = s.Flow();
    auto f = std::make_shared<Finished>();
    f->code = t.code;
    f->number = flow.GameNumber();
    ArchivedGame& g = f->game;
    // Gives names such as "square/2" or "star/3". ManyPlayers compares this text exactly, and
    // stored ratings are found by it, so its form must not drift.
    g.variant = std::string(flow.Tahy.IsSquareBoard() ? "square/" : "star/") +
                std::to_string(flow.Tahy.PlayerCount);
    g.ended = store_->Now();
    // A table with no start time noted gets the end time, so the game never seems to have begun at
    // zero.
    g.started = t.started > 0 ? t.started : g.ended;
    g.game = "# Gubra\n" + WriteGameHeader(flow, flow.Settings().names, flow.Settings().colours);
    for (const PlayedMove& m : flow.History) g.game += MoveFileLine(m.move);
    std::vector<Outcome> outcomes;
    bool everyoneKnown = true;
    for (int p = 1; p <= 4; ++p) {
        if (!TakesPart(p, flow.Tahy.PlayerCount)) continue;
        SeatEnd e;
        e.seat = p;
        e.name = s.SeatName(p);
        const std::optional<std::string> key = AccountKey(e.name);
        // A name that could be an account's proves nothing by itself; the key is taken only if the
        // table's accounts hold it.
        if (key && t.accounts.count(*key)) e.key = *key;
        e.computer = !s.Remote(p);
        e.level = flow.Level[std::size_t(p)];
        const int place = flow.Place[std::size_t(p)];
        // The sign carries the meaning: 2 is second place, -2 becomes resignedAt 2, and 0 leaves
        // both unset.
        if (place > 0) e.outcome.place = place;
        if (place < 0) e.outcome.resignedAt = -place;
        e.outcome.left = s.Remote(p) && s.StandInReason(p) == Reason::Away;
        // One person without an account is enough to leave the whole game unrated; computers do
        // not stand in the way.
        everyoneKnown &= e.computer || !e.key.empty();
        outcomes.push_back(e.outcome);
        f->seats.push_back(std::move(e));
    }
    // Outcomes, ranks and seats share one order, so index i means the same seat in each. Skipped
    // seats are in none of them, so i is not the seat's number.
    const std::vector<int> ranks = RanksOf(outcomes);
    for (std::size_t i = 0; i < f->seats.size(); ++i) {
        ArchivedPlayer a;
        a.seat = f->seats[i].seat;
        a.key = f->seats[i].key;
        a.name = f->seats[i].name;
        a.place = ranks[i];
        g.players.push_back(a);
    }
    g.rated = t.rated && everyoneKnown && IsRatedVariant(g.variant);
    store_->Ask(
        [f](TableStore& store) {
            // Runs parallel to the game's players; an empty entry marks a person.
            std::vector<std::optional<Strength>> computers;
            for (const SeatEnd& e : f->seats)
                computers.push_back(e.computer ? std::optional(e.level) : std::nullopt);
            f->id = RateAndArchive(store, f->game, computers, &f->why);
        },
        [this, f] { Archived(*f); });
}

// Reads the ratings before the game, works out those after it, writes both into g's players and
// hands the store the people's new ones with the game. An unrated game skips all that and is
// archived with no rating changes. Empty on failure, with the reason in why.
std::optional<long long> RateAndArchive(TableStore& store, ArchivedGame& g,
                                        const std::vector<std::optional<Strength>>& computers,
                                        std::string* why) {
    std::vector<StoredRating> now;
    if (g.rated) {
        const bool many = ManyPlayers(g.variant);
        std::vector<StoredRating> before;
        for (std::size_t i = 0; i < g.players.size(); ++i) {
            StoredRating r;
            r.key = g.players[i].key;
            r.variant = g.variant;
            if (computers[i]) {
                const double rating = ComputerRating(*computers[i]);
                // The way back from the shown scale: 1800 becomes 25 + 300 / 42, about 32.14, and
                // the deviation 60 becomes about 1.43.
                r.rating = many ? SkillStart + (rating - 1500) / ShownPerSkill : rating;
                r.deviation = many ? ComputerDeviation / ShownPerSkill : ComputerDeviation;
                r.volatility = 0.06;
            } else {
                const Glicko start;
                const Skill skill;
                // Starting values, for an account with no rating yet in this variant; a kept one
                // replaces the whole record below, its count of games included.
                r.rating = many ? skill.mu : start.rating;
                r.deviation = many ? skill.sigma : start.deviation;
                r.volatility = start.volatility;
                const auto kept = store.RatingsOf(r.key, why);
                // A failed read gives up the archiving too, rather than rating a known player as a
                // newcomer.
                if (!kept) return std::nullopt;
                for (const StoredRating& k : *kept)
                    if (k.variant == g.variant) r = k;
            }
            before.push_back(r);
        }
        // A copy, so that key, variant and whatever the rating system leaves alone carry over.
        std::vector<StoredRating> after = before;
        if (!many && before.size() == 2) {
            for (std::size_t i = 0; i < 2; ++i) {
                // Both sides are read from before, never from after, so the second update does not
                // see the first one's result.
                const StoredRating& me = before[i];
                const StoredRating& other = before[1 - i];
                const int mine = g.players[i].place, theirs = g.players[1 - i].place;
                // The lower place wins: places 1 and 2 score 1 and 0, equal places 0.5 each.
                const double score = mine < theirs ? 1 : mine == theirs ? 0.5 : 0;
                const Glicko next = GlickoUpdate({me.rating, me.deviation, me.volatility},
                                                 {{other.rating, other.deviation, score}});
                after[i].rating = next.rating;
                after[i].deviation = next.deviation;
                after[i].volatility = next.volatility;
            }
        } else {
            std::vector<Skill> skills;
            std::vector<int> ranks;
            for (std::size_t i = 0; i < before.size(); ++i) {
                skills.push_back({before[i].rating, before[i].deviation});
                ranks.push_back(g.players[i].place);
            }
            // All seats are rated at once from their ranks, and the result is read back in the
            // same order. Volatility plays no part here and stays as it was.
            const std::vector<Skill> next = PlackettLuce(skills, ranks);
            for (std::size_t i = 0; i < next.size(); ++i) {
                after[i].rating = next[i].mu;
                after[i].deviation = next[i].sigma;
            }
        }
        for (std::size_t i = 0; i < g.players.size(); ++i) {
            ArchivedPlayer& p = g.players[i];
            p.ratingBefore = before[i].rating;
            p.deviationBefore = before[i].deviation;
            if (computers[i]) {
                // The computer's rating is published, and never changes.
                p.ratingAfter = p.ratingBefore;
                p.deviationAfter = p.deviationBefore;
                continue;
            }
            p.ratingAfter = after[i].rating;
            p.deviationAfter = after[i].deviation;
            // Only people reach this point, so computers are never among the ratings to be stored.
            after[i].games = before[i].games + 1;
            now.push_back(after[i]);
        }
    }
    return store.Archive(g, now, why);
}

void Lobby::Archived(const Finished& f) {
    if (!f.id) {
        link_.Note("table " + FormatCode(f.code) + ": its game could not be archived: " + f.why);
        return;
    }
    link_.Note("table " + FormatCode(f.code) + ": its game archived as " + std::to_string(*f.id) +
               (f.game.rated ? ", rated" : ""));
    Table* t = Find(f.code);
    // The table may have closed or begun its next game meanwhile; then the note above is all, and
    // nobody is told of ratings from a game they are no longer looking at.
    if (!t || t->session->Flow().GameNumber() != f.number) return;
    if (f.game.rated)
        for (const ArchivedPlayer& p : f.game.players)
            if (!p.key.empty())
                t->session->TellChat(
                    host::Rated{p.seat, Shown(f.game.variant, p.ratingBefore, p.deviationBefore),
                                Shown(f.game.variant, p.ratingAfter, p.deviationAfter)}
                        .Write());
    t->session->TellChat(host::Archived{*f.id}.Write());
}

// ---- reading the archive ----

bool Lobby::MayAsk(ConnectionId id) {
    const Connection& c = conns_.at(id);
    if (!store_) {
        RefuseCommand(id, Reason::Store, false, "this server keeps no archive");
        return false;
    }
    // One question at a time, and none while its last answer is unread.
    if (c.asking || c.unsent >= HostSession::SendWindow) {
        RefuseCommand(id, Reason::Busy, false, "its last question is still in hand");
        return false;
    }
    return true;
}

// Callers pass MayAsk first, since the store is used here unchecked. The job runs on the store's
// thread and may touch only the store and its Reply. It must set a refusal or leave at least one
// line, because the last newline is cut off below; each job here ends with, or begins with, a line
// that is sent even for an empty result.
void Lobby::Ask(ConnectionId id, std::function<void(TableStore&, Reply&)> job) {
    conns_.at(id).asking = true;
    auto reply = std::make_shared<Reply>();
    store_->Ask([reply, job = std::move(job)](TableStore& store) { job(store, *reply); },
                [this, id, reply] {
                    // Looked up afresh, as the connection may have closed or sat down at a table
                    // while the store worked; the answer is then dropped.
                    const auto it = conns_.find(id);
                    if (it == conns_.end() || !it->second.table.empty()) return;
                    it->second.asking = false;
                    if (!reply->refusal.empty()) {
                        if (reply->refusal == Reason::Store)
                            link_.Note("the store failed to answer: " + reply->why);
                        return RefuseCommand(id, reply->refusal, false, reply->why);
                    }
                    std::string lines;
                    for (const std::string& l : reply->lines) (lines += l) += '\n';
                    lines.pop_back();
                    // Counts the final line end as well: "ab" and "cd" join to 5 bytes and count
                    // as 6. MayAsk refuses further questions while this total fills the window.
                    it->second.unsent += lines.size() + 1;
                    // In one piece, as a list goes.
                    Send(id, lines);
                });
}

void Lobby::AskGames(ConnectionId id, const client::Games& line) {
    if (!MayAsk(id)) return;
    const std::optional<std::string> key = AccountKey(line.name);
    if (!key) return RefuseCommand(id, Reason::Account, false, "no account name");
    // A count of zero stands for the standard number.
    const int count = line.count ? line.count : StandardArchiveGames;
    Ask(id, [key = *key, count](TableStore& store, Reply& r) {
        const auto account = store.Account(key, &r.why);
        if (!account) {
            // An empty why means the store answered and found no such account; otherwise the
            // reading itself failed. The other questions tell the two apart the same way.
            r.refusal = r.why.empty() ? Reason::Account : Reason::Store;
            return;
        }
        const auto games = store.GamesOf(key, count, &r.why);
        if (!games) {
            r.refusal = Reason::Store;
            return;
        }
        for (const ArchivedGame& g : *games) {
            // Each seat of a rated game that has an account shows its ratings as before:after,
            // such as "1500/350:1620/300"; the rest show "-".
            host::Played p{g.id, g.variant, g.rated, g.ended, {}};
            for (const ArchivedPlayer& a : g.players)
                p.seats.push_back({a.seat, a.name, a.place,
                                   g.rated && !a.key.empty()
                                       ? Shown(g.variant, a.ratingBefore, a.deviationBefore) + ':' +
                                             Shown(g.variant, a.ratingAfter, a.deviationAfter)
                                       : "-"});
            r.lines.push_back(p.Write());
        }
        r.lines.push_back(host::GamesListed{account->name, int(games->size())}.Write());
    });
}

void Lobby::AskGame(ConnectionId id, const client::Game& line) {
    if (!MayAsk(id)) return;
    Ask(id, [gameId = line.id](TableStore& store, Reply& r) {
        const auto game = store.Archived(gameId, &r.why);
        if (!game) {
            r.refusal = r.why.empty() ? Reason::Game : Reason::Store;
            if (r.why.empty()) r.why = "no archived game of that ID";
            return;
        }
        std::vector<std::string> lines;
        // Cuts the text at newlines, dropping empty lines and allowing for a last line without
        // one: "a\n\nb" gives "a" and "b".
        for (std::size_t start = 0; start < game->game.size();) {
            std::size_t end = game->game.find('\n', start);
            if (end == std::string::npos) end = game->game.size();
            if (end > start) lines.push_back(game->game.substr(start, end - start));
            start = end + 1;
        }
        // The count goes ahead of the lines here, unlike in the lists, so the text has to be cut
        // up first.
        r.lines.push_back(host::GameText{gameId, int(lines.size())}.Write());
        for (std::string& l : lines) r.lines.push_back(host::GameLine{std::move(l)}.Write());
    });
}

void Lobby::AskTop(ConnectionId id, const client::Top& line) {
    if (!MayAsk(id)) return;
    Ask(id, [variant = line.variant](TableStore& store, Reply& r) {
        // Provisional ratings are left out: more are read than are shown.
        const auto best = store.Top(variant, TopLength * 10, &r.why);
        if (!best) {
            r.refusal = Reason::Store;
            return;
        }
        int place = 0;
        for (const StoredRating& s : *best) {
            if (place == TopLength) break;
            // Passed over without using up a place, so the places shown run on without gaps, in
            // the order the store returned them.
            if (ShownProvisional(variant, s.deviation)) continue;
            const auto account = store.Account(s.key, &r.why);
            if (!account) continue;
            r.lines.push_back(
                host::Ranked{++place, account->name, Shown(variant, s.rating, s.deviation), s.games}
                    .Write());
        }
        r.lines.push_back(host::TopListed{variant, place}.Write());
    });
}

void Lobby::AskProfile(ConnectionId id, const client::Profile& line) {
    if (!MayAsk(id)) return;
    const std::optional<std::string> key = AccountKey(line.name);
    if (!key) return RefuseCommand(id, Reason::Account, false, "no account name");
    Ask(id, [key = *key](TableStore& store, Reply& r) {
        const auto account = store.Account(key, &r.why);
        if (!account) {
            r.refusal = r.why.empty() ? Reason::Account : Reason::Store;
            return;
        }
        const auto ratings = store.RatingsOf(key, &r.why);
        if (!ratings) {
            r.refusal = Reason::Store;
            return;
        }
        // An account without ratings gets the closing line alone.
        for (const StoredRating& s : *ratings)
            r.lines.push_back(
                host::RatingLine{s.variant, Shown(s.variant, s.rating, s.deviation), s.games}
                    .Write());
        r.lines.push_back(host::Profiled{account->name}.Write());
    });
}

} // namespace gubra::net
