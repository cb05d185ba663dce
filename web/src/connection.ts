// One WebSocket to the page's own server, one protocol line a text message,
// connected again after growing pauses whenever it breaks.
export const RetryPauses = [1000, 2000, 4000, 8000, 15000, 30000];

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

  constructor(private readonly url: string, private readonly events: Events) {}

  connect() {
    this.wanted = true;
    window.clearTimeout(this.timer);
    this.timer = undefined;
    this.socket?.close();
    const s = new WebSocket(this.url);
    this.socket = s;
    s.onopen = () => {
      if (s !== this.socket) return;
      this.events.opened();
    };
    s.onmessage = (e) => {
      if (s !== this.socket || typeof e.data !== "string") return;
      // A message may hold one line; a host that sends several at once is
      // read line by line all the same.
      for (const line of e.data.split("\n")) if (line !== "") this.events.line(line.replace(/\r$/, ""));
    };
    s.onclose = () => {
      if (s !== this.socket) return;
      this.socket = undefined;
      if (!this.wanted) return;
      this.events.broke();
      this.retry();
    };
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
    window.clearTimeout(this.timer);
    this.socket?.close();
    this.socket = undefined;
  }
}
