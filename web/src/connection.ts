// One WebSocket to the page's own server, one protocol line a text message,
// connected again after growing pauses whenever it breaks.
export const RetryPauses = [1000, 2000, 4000, 8000, 15000, 30000];
// The host pings every 15 s: this long without a line, the connection is
// taken as broken even where the browser has not noticed.
export const SilenceLimit = 45000;

export interface Events {
  opened(): void;
  line(text: string): void;
  broke(): void;
}

export class Connection {
  private socket: WebSocket | undefined;
  private attempt = 0;
  private timer: number | undefined;
  private wanted = false;
  private heard = 0;
  private watchdog: number | undefined;

  constructor(private readonly url: string, private readonly events: Events) {}

  connect() {
    this.wanted = true;
    window.clearTimeout(this.timer);
    this.timer = undefined;
    this.socket?.close();
    const s = new WebSocket(this.url);
    this.socket = s;
    this.heard = Date.now();
    window.clearInterval(this.watchdog);
    this.watchdog = window.setInterval(() => {
      if (s === this.socket && Date.now() - this.heard > SilenceLimit) {
        s.close();
        this.lost(s);
      }
    }, 5000);
    s.onopen = () => {
      if (s !== this.socket) return;
      this.events.opened();
    };
    s.onmessage = (e) => {
      if (s !== this.socket || typeof e.data !== "string") return;
      this.heard = Date.now();
      // A message may hold one line; a host that sends several at once is
      // read line by line all the same.
      for (const line of e.data.split("\n")) if (line !== "") this.events.line(line.replace(/\r$/, ""));
    };
    s.onclose = () => this.lost(s);
  }

  private lost(s: WebSocket) {
    if (s !== this.socket) return;
    this.socket = undefined;
    window.clearInterval(this.watchdog);
    if (!this.wanted) return;
    this.events.broke();
    this.retry();
  }

  // A greeting answered: the next break starts its pauses afresh.
  greeted() {
    this.attempt = 0;
  }

  private retry() {
    const pause = RetryPauses[Math.min(this.attempt, RetryPauses.length - 1)];
    ++this.attempt;
    this.timer = window.setTimeout(() => this.connect(), pause);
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
