// A table's game as the host tells it: the browser only follows the host's
// lines, so it never disagrees with the host's verdict.
import { geometry, key, startPieces, type Geometry } from "./board";
import { seatsOf, type Cell, type HostLine, type Move } from "./protocol";

export interface PlayedMove {
  seat: number;
  move: Move;
}

export class Game {
  geo: Geometry = geometry(true);
  players = 2;
  names = ["", "", "", "", ""];
  colours = ["", "", "", "", ""];
  computer = [0, 0, 0, 0, 0];
  standIn = ["", "", "", "", ""];
  present = [false, false, false, false, false];
  pieces = new Map<string, number>();
  moves: PlayedMove[] = [];
  places = [0, 0, 0, 0, 0];
  resigned = [false, false, false, false, false];
  over = false;
  ended = "";
  ready = false;
  turn = 0;
  clock: { running: number; left: number[]; at: number } | undefined;
  rematch = false;
  rematchAgreed = [false, false, false, false, false];

  // The header's `board` line begins a game afresh.
  begin(square: boolean) {
    this.geo = geometry(square);
    this.players = square ? 2 : 3;
    this.names = ["", "", "", "", ""];
    this.colours = ["", "", "", "", ""];
    this.computer = [0, 0, 0, 0, 0];
    this.standIn = ["", "", "", "", ""];
    this.moves = [];
    this.places = [0, 0, 0, 0, 0];
    this.resigned = [false, false, false, false, false];
    this.over = false;
    this.ended = "";
    this.ready = false;
    this.turn = 0;
    this.clock = undefined;
    this.rematch = false;
    this.rematchAgreed = [false, false, false, false, false];
    this.setUp();
  }

  private setUp() {
    this.pieces.clear();
    for (const [seat, cells] of startPieces(this.geo.square, this.players))
      for (const c of cells) this.pieces.set(key(c), seat);
  }

  seats(): number[] {
    return seatsOf(this.geo.square, this.players);
  }
  pieceAt(c: Cell): number {
    return this.pieces.get(key(c)) ?? 0;
  }
  lastMove(): PlayedMove | undefined {
    return this.moves[this.moves.length - 1];
  }

  // Returns whether the line belongs to the game.
  apply(l: HostLine, now: number): boolean {
    switch (l.kind) {
      case "board":
        this.begin(l.square);
        return true;
      case "players":
        this.players = l.count;
        this.setUp();
        return true;
      case "name":
        this.names[l.seat] = l.text;
        return true;
      case "colour":
        this.colours[l.seat] = `#${l.rgb.toLowerCase()}`;
        return true;
      case "computer":
        this.computer[l.seat] = l.level;
        if (l.reason) this.standIn[l.seat] = l.reason;
        return true;
      case "back":
        this.standIn[l.seat] = "";
        this.computer[l.seat] = 0;
        return true;
      case "ready":
        this.ready = true;
        this.guessTurn();
        return true;
      case "move": {
        const seat = this.pieces.get(key(l.move.from));
        if (seat === undefined) return true;
        this.pieces.delete(key(l.move.from));
        this.pieces.set(key(l.move.to), seat);
        this.moves.push({ seat: l.seat, move: l.move });
        if (this.turn === l.seat) this.turn = 0;
        return true;
      }
      case "place":
        this.places[l.seat] = l.place;
        return true;
      case "resign":
        this.resigned[l.seat] = true;
        return true;
      case "over":
        this.over = true;
        this.turn = 0;
        return true;
      case "turn":
        this.turn = l.seat;
        return true;
      case "ended":
        this.ended = l.reason || "ended";
        this.turn = 0;
        return true;
      case "clock":
        this.clock = { running: l.running, left: l.left, at: now };
        return true;
      case "rematch":
        if (l.seat === 0) this.rematch = true;
        else this.rematchAgreed[l.seat] = true;
        return true;
      case "joined":
        this.present[l.seat] = true;
        if (l.name) this.names[l.seat] = l.name;
        return true;
      case "left":
        this.present[l.seat] = false;
        this.rematchAgreed[l.seat] = false;
        return true;
    }
    return false;
  }

  // A host of this version names the seat to move after `ready` to everyone
  // who comes later; an older one only to its player, so the moves tell it
  // until the next `turn`.
  private guessTurn() {
    const last = this.lastMove();
    if (this.turn || this.over || this.ended || !last) return;
    const seats = this.seats();
    for (let i = 1; i <= seats.length; ++i) {
      const s = seats[(seats.indexOf(last.seat) + i) % seats.length];
      if (!this.places[s] && !this.resigned[s]) {
        this.turn = s;
        return;
      }
    }
  }

  // Milliseconds left on a seat's clock now, or -1 for none.
  clockLeft(seat: number, now: number): number {
    if (!this.clock || this.clock.left[seat - 1] < 0) return -1;
    const left = this.clock.left[seat - 1];
    return this.clock.running === seat ? Math.max(0, left - (now - this.clock.at)) : left;
  }
}
