// The browser's texts: Czech as written, English beside it, the window's
// own words wherever it says the same thing.
const en: Record<string, string> = {
  "Gubra": "Gubra",
  "Hrát na serveru": "Play on a server",
  "Jméno:": "Name:",
  "Připojit": "Connect",
  "Obnovit": "Refresh",
  "Přisednout": "Take a seat",
  "Dívat se": "Watch",
  "Založit stůl…": "Open a table…",
  "Založit stůl": "Open a table",
  "Kód": "Code",
  "Deska": "Board",
  "Hráči": "Players",
  "Volná místa": "Free seats",
  "Diváci": "Watchers",
  "Stav": "State",
  "čeká na hráče": "waiting for players",
  "hraje se": "playing",
  "dohráno": "over",
  "čtverec": "square",
  "hvězda": "star",
  "Na serveru není žádný veřejný stůl; založte svůj.": "The server has no public table; open your own.",
  "Veřejné stoly: %1": "Public tables: %1",
  "Kód vašeho stolu: %1 (pošlete ho přátelům; připojí se k němu zde nebo v „Připojit se k síťové hře…“)":
    "Your table’s code: %1 (send it to your friends; they join it here or in “Join a network game…”)",
  "Připojuji se…": "Connecting…",
  "Spojení se serverem se přerušilo; zkouším se připojit znovu…":
    "The connection to the server broke; trying to connect again…",
  "Server skončil; zkouším se připojit znovu…": "The server has shut down; trying to connect again…",
  "Čtverec": "Square",
  "Hvězda": "Star",
  "Deska:": "Board:",
  "Hráči:": "Players:",
  "Místo %1 hraje počítač serveru": "The server’s computer plays seat %1",
  "Veřejný stůl (v seznamu stolů na serveru)": "Public table (listed on the server)",
  "bez hodin": "no clock",
  " min na hráče": " min a player",
  " s za tah": " s a move",
  "Hodiny:": "Clock:",
  "OK": "OK",
  "Storno": "Cancel",
  "Začátečník": "Beginner",
  "Pokročilý": "Advanced",
  "Mistr": "Master",
  "Chat": "Chat",
  "Zpráva a Enter": "Message, then Enter",
  "Hostitel": "Host",
  "divák %1": "watcher %1",
  "%1 se dívá.": "%1 is watching.",
  "Odveta": "Rematch",
  "Odveta: čeká se na ostatní…": "Rematch: waiting for the others…",
  "%1 chce odvetu.": "%1 wants a rematch.",
  "Začíná odveta.": "The rematch begins.",
  "Tahy hry": "The game's moves",
  "Účet a hry": "Account and games",
  "Účet:": "Account:",
  "Heslo:": "Password:",
  "Přihlásit": "Log in",
  "Registrovat": "Register",
  "Odhlásit": "Log out",
  "Hráč:": "Player:",
  "Ukázat": "Show",
  "Hra": "Game",
  "Varianta": "Variant",
  "Druh": "Kind",
  "Skončila": "Ended",
  "Žebříček": "Leaderboard",
  "Ukázat žebříček": "Show the leaderboard",
  "Pořadí": "Place",
  "Hráč": "Player",
  "Hodnocení": "Rating",
  "Hodnocené hry": "Rated games",
  "Na začátek": "To the start",
  "O tah zpět": "One move back",
  "O tah vpřed": "One move on",
  "Na konec": "To the end",
  "Zavřít": "Close",
  "Otevřít hru": "Open the game",
  "Hra %1 z archivu: tah %2 z %3": "Archived game %1: move %2 of %3",
  "Přihlášen jako %1.": "Logged in as %1.",
  "Hrajete jako host.": "You play as a guest.",
  "Přihlašuji…": "Logging in…",
  "Odhlášeno; všechna přihlášení k účtu skončila.": "Logged out; every login to the account has ended.",
  "Hodnocení hráče %1:": "%1's ratings:",
  "%1 zatím nehrál žádnou hodnocenou hru.": "%1 has played no rated game yet.",
  "%1: %2 (hodnocených her: %3)": "%1: %2 (rated games: %3)",
  "čtverec, 2 hráči": "square, 2 players",
  "čtverec, 4 hráči": "square, 4 players",
  "hvězda, 3 hráči": "star, 3 players",
  "hodnocená": "rated",
  "nehodnocená": "casual",
  ", hodnocená": ", rated",
  "Hodnocená hra (mění hodnocení; hrají jen přihlášení hráči)": "Rated game (changes the ratings; logged-in players only)",
  "Server přihlášení nepřijal: heslo ani přihlášení nejde po síti nešifrovaně; připojte se přes TLS (tls:adresa).":
    "The server refused the login: a password or a login never goes over a network unencrypted; connect over TLS (tls:address).",
  "Špatné jméno účtu nebo heslo.": "Wrong account name or password.",
  "Přihlášení vypršelo; přihlaste se znovu heslem.": "The login has expired; log in again with your password.",
  "Účet s tímto jménem už existuje.": "An account of this name exists already.",
  "Jméno účtu má 3 až 16 písmen bez diakritiky, číslic, „-“ nebo „_“.":
    "An account name has 3 to 16 letters without accents, digits, “-” or “_”.",
  "Heslo má 8 až 128 znaků bez mezer.": "A password has 8 to 128 characters without spaces.",
  "Na serveru není účet s tímto jménem.": "The server has no account of this name.",
  "Tato hra už v archivu serveru není.": "This game is no longer in the server's archive.",
  "U hodnoceného stolu hrají jen přihlášení hráči; přihlaste se v části „Účet a hry“.":
    "Only logged-in players play at a rated table; log in under “Account and games”.",
  "Server teď nemůže číst ani zapisovat svá data; zkuste to později.": "The server cannot read or write its data now; try again later.",
  "%1. místo": "place %1",
  "vzdal": "resigned",
  "%1 vzdal.": "%1 resigned.",
  "Hra skončila.": "The game is over.",
  "Hostitel hru ukončil.": "The host ended the game.",
  "Hra dosáhla hranice 10 000 tahů a skončila.": "The game reached the limit of 10,000 moves and has ended.",
  "Hostitel tah nepřijal (%1), táhněte znovu.": "The host did not accept the move (%1), move again.",
  "Hostitel už nezná vaše dřívější místo; připojujete se znovu jako nový hráč.":
    "The host no longer knows your earlier seat; you are joining again as a new player.",
  "Hostitel připojení odmítl: špatný kód hry.": "The host refused the connection: wrong game code.",
  "Hostitel připojení odmítl: žádné místo ve hře není volné.":
    "The host refused the connection: no seat in the game is free.",
  "Hostitel připojení odmítl: z této adresy přišlo příliš mnoho chybných pokusů, zkuste to znovu za minutu.":
    "The host refused the connection: too many failed attempts came from this address; try again in a minute.",
  "Hostitel připojení odmítl (důvod: %1).": "The host refused the connection (reason: %1).",
  "Server nový stůl nezaložil: má jich už nejvíc, kolik smí, nebo jich z této adresy je otevřeno nejvíc.":
    "The server did not open a new table: it holds as many as it may, or this address has its most tables open.",
  "U stolu se už dívá tolik diváků, kolik jich smí být.": "The table already has as many watchers as it may.",
  "Za hráče %1 hraje počítač: hráč odešel.": "The computer plays for %1: the player has gone.",
  "Za hráče %1 hraje počítač: 5 minut netáhl.": "The computer plays for %1: no move for 5 minutes.",
  "Za hráče %1 hraje počítač: došel mu čas.": "The computer plays for %1: his time ran out.",
  "Za hráče %1 hraje počítač.": "The computer plays for %1.",
  "Hráč %1 je zpět a hraje zase sám.": "%1 is back and plays again.",
  "Za vás hraje počítač: byli jste pryč déle než 2 minuty.":
    "The computer plays for you: you were gone for more than 2 minutes.",
  "Za vás hraje počítač: 5 minut jste netáhli.": "The computer plays for you: you made no move for 5 minutes.",
  "Za vás hraje počítač: došel vám čas.": "The computer plays for you: your time ran out.",
  "Za vás hraje počítač.": "The computer plays for you.",
  "Klepněte na desku a ve svém příštím tahu hrajete zase vy.":
    "Click the board and from your next turn you play again.",
  "Ve svém příštím tahu hrajete zase vy.": "From your next turn you play again.",
  "Hrajete zase vy.": "You play again.",
  "Hostitel dal místo hráče %1 počítači.": "The host gave %1’s seat to the computer.",
  "Táhněte: za %1 s vám dojde čas a za vás začne hrát počítač.":
    "Your move: in %1 s your time runs out and the computer plays for you.",
  "Táhněte: za %1 s za vás začne hrát počítač.": "Your move: in %1 s the computer plays for you.",
  "Na %1. místě se umístil %2.": "%2 takes %1 place.",
  "tuto hru už nelze na serveru uložit": "this game can no longer be saved on the server",
  "Hra je uložena v archivu serveru pod číslem %1.": "The game is kept in the server's archive as number %1.",
  "Nová hodnocení: %1.": "New ratings: %1.",
  // The browser's own.
  "Kód soukromého stolu:": "Private table’s code:",
  "Hra v prohlížeči": "Playing in the browser",
  "Jste na tahu.": "Your move.",
  "Na tahu je %1.": "%1 to move.",
  "Díváte se.": "You are watching.",
  "Čeká se na hráče.": "Waiting for players.",
  "Hráč %1": "Player %1",
  "počítač": "computer",
  "Odejít od stolu": "Leave the table",
  "%1 táhl %2.": "%1 moved %2.",
  "%1, prázdné": "%1, empty",
  "%1, figurka hráče %2": "%1, %2’s piece",
  "%1, vybráno": "%1, selected",
  "%1, možný cíl": "%1, possible target",
  "Vráceným tahem se vzdáváte. Opravdu se vzdát?": "Taking back your last move resigns. Resign indeed?",
  "Místa": "Places",
  "%1 přisedl.": "%1 has sat down.",
  "Hráč %1 se odpojil, jeho místo čeká.": "%1 has gone; the seat waits.",
  "Zpět do haly": "Back to the lobby",
  "Stůl vede jiný server; připojuji se k němu na %1.": "The table is held by another server; connecting to it at %1.",
  "Server %1 se z této stránky nedá zastihnout; zkouším další…":
    "The server %1 cannot be reached from this page; trying the next…",
  "Servery posílaly připojení ke stolu stále jinam a nikde hru nenabídly (naposledy na %1).":
    "The servers kept sending the connection to the table elsewhere, and none offered the game (last to %1).",
  "Vyberte stůl v seznamu.": "Choose a table in the list.",
};

export type Lang = "cs" | "en";
let lang: Lang = "cs";

export function pickLanguage(stored: string | null, browser: readonly string[]): Lang {
  if (stored === "cs" || stored === "en") return stored;
  for (const l of browser) {
    const base = l.toLowerCase().slice(0, 2);
    if (base === "cs" || base === "sk") return "cs";
    if (base) return "en";
  }
  return "cs";
}
export function setLanguage(l: Lang) {
  lang = l;
  document.documentElement.lang = l;
}
export function language(): Lang {
  return lang;
}

// A whole sentence with numbered places, never glued from pieces.
export function tr(cs: string, ...args: (string | number)[]): string {
  let text = lang === "en" ? (en[cs] ?? cs) : cs;
  args.forEach((a, i) => {
    text = text.split(`%${i + 1}`).join(String(a));
  });
  return text;
}

// English ordinals for "%2 takes %1 place".
export function ordinal(n: number): string {
  if (lang === "cs") return String(n);
  const s = n % 10 === 1 && n !== 11 ? "st" : n % 10 === 2 && n !== 12 ? "nd" : n % 10 === 3 && n !== 13 ? "rd" : "th";
  return `${n}${s}`;
}
