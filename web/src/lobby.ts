// The lobby's list of tables and the dialog that opens one, with the same
// choices as the window's "Založit stůl…".
import { tr } from "./i18n";
import { playerCounts, seatsOf, type OpenChoice, type TableRow } from "./protocol";

const states: Record<string, string> = { waiting: "čeká na hráče", playing: "hraje se", over: "dohráno" };

function h<K extends keyof HTMLElementTagNameMap>(tag: K, props: Partial<HTMLElementTagNameMap[K]> = {},
  ...children: (Node | string)[]): HTMLElementTagNameMap[K] {
  const e = document.createElement(tag);
  Object.assign(e, props);
  e.append(...children);
  return e;
}
export { h };

export function drawTables(body: HTMLElement, rows: TableRow[], seat: (code: string) => void,
  watch: (code: string) => void) {
  body.replaceChildren();
  for (const r of rows) {
    const tr_ = h("tr", {});
    tr_.dataset.code = r.code;
    tr_.append(
      h("td", { className: "code" }, r.code),
      h("td", {}, tr(r.board === "square" ? "čtverec" : "hvězda")),
      h("td", {}, String(r.players)),
      h("td", {}, String(r.free)),
      h("td", {}, String(r.watchers)),
      h("td", {}, tr(states[r.state] ?? r.state) + (r.rated ? tr(", hodnocená") : "")),
      h("td", { className: "actions" },
        h("button", { type: "button", textContent: tr("Přisednout"), disabled: r.free === 0, onclick: () => seat(r.code) }),
        h("button", { type: "button", textContent: tr("Dívat se"), onclick: () => watch(r.code) })),
    );
    body.append(tr_);
  }
}

const strengths: [number, string][] = [[1, "Začátečník"], [2, "Pokročilý"], [3, "Mistr"]];

// Fills the dialog's form anew in the language of the moment and calls
// done with the choice when it is confirmed.
export function askTable(dialog: HTMLDialogElement, done: (o: OpenChoice) => void) {
  const board = h("select", { id: "open-board" });
  board.append(h("option", { value: "square", textContent: tr("Čtverec") }),
    h("option", { value: "star", textContent: tr("Hvězda") }));
  const players = h("select", { id: "open-players" });
  const seatRows: HTMLElement[] = [];
  const computer: HTMLInputElement[] = [];
  const level: HTMLSelectElement[] = [];
  const seats = h("div", { className: "seats" });
  for (let p = 1; p <= 4; ++p) {
    const box = h("input", { type: "checkbox", id: `open-computer${p}` });
    const sel = h("select", { id: `open-level${p}` });
    sel.setAttribute("aria-label", tr("Místo %1 hraje počítač serveru", p));
    for (const [n, name] of strengths) sel.append(h("option", { value: String(n), textContent: tr(name) }));
    sel.value = "2";
    computer[p] = box;
    level[p] = sel;
    const row = h("div", { className: "seat" },
      h("label", {}, box, " ", tr("Místo %1 hraje počítač serveru", p)), sel);
    seatRows[p] = row;
    seats.append(row);
  }
  const listed = h("input", { type: "checkbox", id: "open-public", checked: true });
  const rated = h("input", { type: "checkbox", id: "open-rated" });
  const minutes = h("input", { type: "number", id: "open-minutes", min: "0", max: "180", value: "0" });
  const seconds = h("input", { type: "number", id: "open-seconds", min: "0", max: "60", value: "0" });
  const ok = h("button", { type: "submit", id: "open-ok", textContent: tr("OK") });
  const cancel = h("button", { type: "button", textContent: tr("Storno"), onclick: () => dialog.close() });
  const noClock = h("span", { className: "hint", textContent: tr("bez hodin") });

  const fillPlayers = () => {
    const square = board.value === "square";
    const wanted = Number(players.value) || (square ? 2 : 3);
    players.replaceChildren(...playerCounts(square).map((n) => h("option", { value: String(n), textContent: String(n) })));
    players.value = playerCounts(square).includes(wanted) ? String(wanted) : String(square ? 2 : 3);
  };
  const choice = (): OpenChoice => {
    const square = board.value === "square";
    const c = [0, 0, 0, 0, 0];
    for (let p = 1; p <= 4; ++p) if (computer[p].checked) c[p] = Number(level[p].value);
    const m = Math.max(0, Math.min(180, Math.trunc(Number(minutes.value) || 0)));
    return { square, players: Number(players.value), listed: listed.checked, rated: rated.checked, clockMinutes: m,
      clockSeconds: m ? Math.max(0, Math.min(60, Math.trunc(Number(seconds.value) || 0))) : 0, computer: c };
  };
  // Only the counts the board is laid out for, and a seat for the opener.
  const check = () => {
    const o = choice();
    const playing = seatsOf(o.square, o.players);
    let person = false;
    for (let p = 1; p <= 4; ++p) {
      seatRows[p].hidden = !playing.includes(p);
      level[p].disabled = !computer[p].checked;
      person ||= playing.includes(p) && !computer[p].checked;
    }
    ok.disabled = !person;
    seconds.disabled = o.clockMinutes === 0;
    noClock.hidden = o.clockMinutes > 0;
  };
  board.onchange = () => { fillPlayers(); check(); };
  players.onchange = check;
  minutes.oninput = check;
  for (let p = 1; p <= 4; ++p) computer[p].onchange = check;
  fillPlayers();
  check();

  const form = h("form", { method: "dialog" },
    h("h2", {}, tr("Založit stůl")),
    h("label", {}, tr("Deska:"), " ", board),
    h("label", {}, tr("Hráči:"), " ", players),
    seats,
    h("label", {}, listed, " ", tr("Veřejný stůl (v seznamu stolů na serveru)")),
    h("label", {}, rated, " ", tr("Hodnocená hra (mění hodnocení; hrají jen přihlášení hráči)")),
    h("label", { className: "clock" }, tr("Hodiny:"), " ", minutes, tr(" min na hráče"), " + ", seconds, tr(" s za tah"), " ", noClock),
    h("div", { className: "buttons" }, ok, cancel));
  form.onsubmit = (e) => {
    e.preventDefault();
    dialog.close();
    done(choice());
  };
  dialog.replaceChildren(form);
  dialog.showModal();
}
