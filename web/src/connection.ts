// One WebSocket to a server, one protocol line a text message, connected
// again after growing pauses whenever it breaks: to the page's own server,
// or, once the lobby has told its servers, to each of them in turn.
export const RetryPauses = [1000, 2000, 4000, 8000, 15000, 30000];
// The host pings every 15 s: this long without a line, the connection is
// taken as broken even where the browser has not noticed.
export const SilenceLimit = 45000;

export interface Events {
  opened(): void;
  line(text: string): void;
  // `url`: where it was; `unopened`: the socket never opened there (nobody
  // listens, or the server did not take this page's origin).
  broke(url: string, unopened: boolean): void;
}

export class Connection {
  private socket: WebSocket | undefined;
  private attempt = 0;
  private timer: number | undefined;
  private wanted = false;
  private heard = 0;
  private watchdog: number | undefined;
  private url: string;
  // The server that last answered a greeting, and the lobby's servers as
  // last told: a broken line tries that one first, then the others.
  private own: string;
  private servers: string[] = [];
  private round: string[] = [];
  private next = 0;

  constructor(private readonly home: string, private readonly events: Events) {
    this.url = home;
    this.own = home;
  }

  // A lobby of several servers: another may answer where one cannot.
  get severalServers() {
    return this.servers.length > 1;
  }

  connect(url = this.url) {
    this.wanted = true;
    window.clearTimeout(this.timer);
    this.timer = undefined;
    this.socket?.close();
    this.url = url;
    const s = new WebSocket(url);
    this.socket = s;
    let opened = false;
    this.heard = Date.now();
    window.clearInterval(this.watchdog);
    this.watchdog = window.setInterval(() => {
      if (s === this.socket && Date.now() - this.heard > SilenceLimit) {
        s.close();
        this.lost(s, false);
      }
    }, 5000);
    s.onopen = () => {
      if (s !== this.socket) return;
      opened = true;
      this.events.opened();
    };
    s.onmessage = (e) => {
      if (s !== this.socket || typeof e.data !== "string") return;
      this.heard = Date.now();
      // A message may hold one line; a host that sends several at once is
      // read line by line all the same.
      for (const line of e.data.split("\n")) if (line !== "") this.events.line(line.replace(/\r$/, ""));
    };
    s.onclose = () => this.lost(s, !opened);
  }

  // The table is held by the server at `url`: there at once, the old
  // connection closed without a word.
  moveTo(url: string) {
    this.connect(url);
  }

  // Back to the page's own server, as a new start.
  goHome() {
    this.servers = [];
    this.own = this.home;
    this.connect(this.home);
  }

  // The lobby's servers (socket URLs): where a broken line looks again.
  // Each server names those alive as it sees them: the latest list first,
  // then those named before (one down then may be back), at most 32.
  knowServers(urls: string[]) {
    this.servers = [...urls, ...this.servers.filter((u) => !urls.includes(u))].slice(0, 32);
  }

  private lost(s: WebSocket, unopened: boolean) {
    if (s !== this.socket) return;
    this.socket = undefined;
    window.clearInterval(this.watchdog);
    if (!this.wanted) return;
    this.events.broke(this.url, unopened);
    this.retry();
  }

  // A server answered the greeting: the one a broken line tries first.
  answered() {
    this.own = this.url;
    this.round = [];
    this.next = 0;
  }

  // At the table again (or in the lobby to stay): the next break starts
  // its pauses afresh.
  greeted() {
    this.attempt = 0;
  }

  private retry() {
    // The next server of this round at once; each round begins at the
    // server last greeted, after a pause that grows.
    if (this.round.length > 1 && this.next + 1 < this.round.length) {
      ++this.next;
      this.timer = window.setTimeout(() => this.connect(this.round[this.next]), 0);
      return;
    }
    this.round = [this.own, ...this.servers.filter((u) => u !== this.own)];
    this.next = 0;
    const pause = RetryPauses[Math.min(this.attempt, RetryPauses.length - 1)];
    ++this.attempt;
    this.timer = window.setTimeout(() => this.connect(this.round[0]), pause);
  }

  // This server cannot help now: on to the next, as after a break.
  skip() {
    this.socket?.close();
  }

  send(line: string) {
    if (this.socket?.readyState === WebSocket.OPEN) this.socket.send(line);
  }

  close() {
    this.wanted = false;
    window.clearInterval(this.watchdog);
    window.clearTimeout(this.timer);
    this.socket?.close();
    this.socket = undefined;
  }
}
