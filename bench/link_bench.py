#!/usr/bin/env python3
"""The link series: the bill window on a clerk's PC and the database on a central server, joined by a slow link.

The server (a Firebird server of its own, scripts/firebird-server) runs in one network namespace and each window
(orvane-host --script, offscreen) in another, joined by veth pairs; the delay is made by bench/delay_relay.py in the
server's namespace (this kernel has no netem), holding each chunk half the round trip each way. Figures:
  one clerk at 0, 2 and 30 ms: opening the window, F5 and the customer, a line, F8 at 5 and 20 lines, the 20-line
    bill from F5 to saved, each with the round trips the program counted (the window's roundTrips property);
  many clerks (--clerks, default 32) at 2 and 30 ms, saving bills for one date at once: duplicate numbers, gaps,
    p50/p95 of a line and of F8, and the server's CPU.
Needs root (namespaces); without it prints why and exits 0.

usage: link_bench.py --build DIR [--delays 0,2,30] [--clerk-delays 2,30] [--clerks 32] [--bills-each 3]
                     [--lines 20] [--work DIR] [--json FILE]
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.realpath(__file__))
SOURCE = os.path.dirname(HERE)
SERVER_PORT = 3051      # the server, on its namespace's loopback only
RELAY_PORT = 3050       # the relay, on the server's end of every veth pair
PASSWORD = "link-bench-only"
READ = '{"read":{"widget":"FormOrvane","property":"roundTrips"}}'
SAVED = '{"expect":{"widget":"bsSkinStatusPanel1","text":"資料檢視狀態..."}}'
FIRST_PRODUCT = 14      # P000014: the generator's first product after the fixed ones


def run(*cmd, check=True, **kw):
    return subprocess.run(cmd, check=check, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kw)


def percentile(values, p):
    if not values:
        return 0.0
    values = sorted(values)
    k = (len(values) - 1) * p / 100.0
    lo = int(k)
    hi = min(lo + 1, len(values) - 1)
    return values[lo] + (values[hi] - values[lo]) * (k - lo)


# ---------------------------------------------------------------------------------------------------------------
# Scripts: each action is a list of steps followed by a read of the round trips; the action's time runs from the
# report before its first step to the report of its last.

def bill_actions(lines, first_line, tag):
    actions = [(f"{tag}f5", ['{"key":"F5"}', '{"focus":"wwDBLookupCombo1"}', '{"type":"C001"}', '{"key":"Enter"}'])]
    for line in range(lines):
        steps = ['{"focus":"bsSkinDBGrid1"}'] if line == 0 else [
            '{"cell":{"grid":"bsSkinDBGrid1","row":%d,"field":"TEMPPRODID"}}' % line]
        steps += ['{"type":"P%06d"}' % (FIRST_PRODUCT + first_line + line), '{"key":"Enter"}', '{"key":"Tab"}',
                  '{"type":"%d"}' % (1 + line % 9), '{"key":"Enter"}', '{"key":"Down"}']
        actions.append((f"{tag}line", steps))
    actions.append((f"{tag}f8_{lines}", ['{"key":"F8"}', SAVED]))
    return actions


def write_script(path, actions):
    """Writes the script; returns per action (name, index of the report that starts it, of the one ending it,
    index of its round-trip read)."""
    steps = [READ]          # the window is open once the first step reports
    marks = []
    for name, body in actions:
        start = len(steps) - 1
        steps += body
        end = len(steps) - 1
        steps.append(READ)
        marks.append((name, start, end, len(steps) - 1))
    with open(path, "w") as f:
        f.write("\n".join(steps) + "\n")
    return marks


def measure(proc, marks, started):
    """Reads the driver's reports as they come; returns {action: [(ms, round trips)]} and the opening."""
    at, values, failed = [], {}, None
    for line in proc.stdout:
        at.append((time.monotonic() - started) * 1000.0)
        report = json.loads(line)
        if not report.get("ok", True) and failed is None:
            failed = report
        if "value" in report:
            values[len(at) - 1] = report["value"]
    proc.wait()
    if failed is not None or proc.returncode != 0:
        raise RuntimeError(f"window failed: {failed} (exit {proc.returncode}): {proc.stderr.read()[-2000:]}")
    figures = {"open": [(at[0], values[0])], "total": [(0.0, values[max(values)])]}
    for name, start, end, read in marks:
        figures.setdefault(name, []).append((at[end] - at[start], values[read] - values[start]))
    return figures


# ---------------------------------------------------------------------------------------------------------------
# The network: one server namespace, one namespace per clerk, a veth pair each.

class Link:
    def __init__(self, work, clerks, template, build):
        self.tag = "ol%d" % (os.getpid() % 100000)
        self.work = work
        self.server_ns = self.tag + "s"
        self.clerk_ns = [f"{self.tag}c{k}" for k in range(clerks)]
        self.template = template
        self.build = build
        self.srv_dir = os.path.join(work, "srv")
        self.relay = None
        self.made_ns = []
        self.server_started = False

    def ip(self, *args):
        run("ip", *args)

    def up(self):
        self.ip("netns", "add", self.server_ns)
        self.made_ns.append(self.server_ns)
        self.ip("-n", self.server_ns, "link", "set", "lo", "up")
        for k, ns in enumerate(self.clerk_ns):
            self.ip("netns", "add", ns)
            self.made_ns.append(ns)
            self.ip("-n", ns, "link", "set", "lo", "up")
            a, b = f"{self.tag}a{k}", f"{self.tag}b{k}"
            self.ip("link", "add", a, "netns", self.server_ns, "type", "veth", "peer", "name", b, "netns", ns)
            self.ip("-n", self.server_ns, "addr", "add", f"10.{200 + k // 64}.{k % 64 * 4 // 1}.1/30", "dev", a)
            self.ip("-n", ns, "addr", "add", f"10.{200 + k // 64}.{k % 64 * 4 // 1}.2/30", "dev", b)
            self.ip("-n", self.server_ns, "link", "set", a, "up")
            self.ip("-n", ns, "link", "set", b, "up")

    def server_address(self, k):
        return f"10.{200 + k // 64}.{k % 64 * 4 // 1}.1"

    def start_server(self):
        os.makedirs(self.srv_dir, exist_ok=True)
        env = dict(os.environ, ORVANE_SERVER_PORT=str(SERVER_PORT), ORVANE_SERVER_PASSWORD=PASSWORD)
        env.pop("FIREBIRD", None)
        env.pop("FIREBIRD_LOCK", None)
        run("ip", "netns", "exec", self.server_ns, os.path.join(SOURCE, "scripts/firebird-server"), "start",
            self.srv_dir, env=env)
        self.server_started = True
        self.database = os.path.join(self.srv_dir, "orvane.fdb")
        shutil.copy(os.path.join(self.template, "orvane.fdb"), self.database)
        shutil.chown(self.database, "firebird", "firebird")

    def server_pid(self):
        """The server process under the guard this run started (its pid file names the guard)."""
        guard = open(os.path.join(self.srv_dir, "guard.pid")).read().strip()
        out = run("ps", "-o", "pid=", "--ppid", guard, check=False).stdout.split()
        return int(out[0]) if out else None

    def start_relay(self, delay_ms):
        self.stop_relay()
        self.relay_stats = os.path.join(self.work, f"relay-{delay_ms}.json")
        self.relay = subprocess.Popen(
            ["ip", "netns", "exec", self.server_ns, sys.executable, os.path.join(HERE, "delay_relay.py"),
             "--listen", f"0.0.0.0:{RELAY_PORT}", "--to", f"127.0.0.1:{SERVER_PORT}", "--delay-ms", str(delay_ms),
             "--stats", self.relay_stats] + (["--log", os.environ["ORVANE_RELAY_LOG"]]
                                             if os.environ.get("ORVANE_RELAY_LOG") else []))
        for _ in range(100):
            if run("ip", "netns", "exec", self.clerk_ns[0], "bash", "-c",
                   f"exec 3<>/dev/tcp/{self.server_address(0)}/{RELAY_PORT}", check=False).returncode == 0:
                return
            time.sleep(0.05)
        raise RuntimeError("the relay does not answer")

    def stop_relay(self):
        if self.relay is None:
            return None
        self.relay.terminate()
        self.relay.wait()
        self.relay = None
        try:
            return json.load(open(self.relay_stats))
        except (OSError, ValueError):
            return None

    def clerk_folder(self, k):
        """A clerk's installation: the template's programs, its connection entry naming the central server."""
        folder = os.path.join(self.work, f"clerk{k}")
        if not os.path.isdir(folder):
            shutil.copytree(self.template, folder, symlinks=True,
                            ignore=shutil.ignore_patterns("orvane.fdb", "fblock", "run"))
        for name in ("orvane-host", "libOrvane.so"):
            shutil.copy(os.path.join(self.build, "bin", name), os.path.join(folder, name))
        entry = os.path.join(folder, "dbxconnections.ini")
        with open(entry, "w") as f:
            f.write(f"[Velmar]\nDatabase={self.server_address(k)}/{RELAY_PORT}:{self.database}\n"
                    f"User_Name=SYSDBA\nPassword={PASSWORD}\nSQLDialect=3\n")
        os.chmod(entry, 0o600)
        return folder

    def window(self, k, script):
        folder = self.clerk_folder(k)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        for name in ("FIREBIRD", "FIREBIRD_LOCK", "ISC_USER", "ISC_PASSWORD"):
            env.pop(name, None)
        return subprocess.Popen(["ip", "netns", "exec", self.clerk_ns[k], os.path.join(folder, "orvane-host"),
                                 "--script", script], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                env=env, cwd=folder)

    def isql(self, sql):
        env = dict(os.environ, ISC_USER="SYSDBA", ISC_PASSWORD=PASSWORD)
        env.pop("FIREBIRD", None)
        p = subprocess.run(["ip", "netns", "exec", self.server_ns, "isql-fb", "-q",
                            f"127.0.0.1/{SERVER_PORT}:{self.database}"], input=sql, text=True,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
        if p.returncode != 0:
            raise RuntimeError(p.stderr)
        return p.stdout

    def down(self):
        self.stop_relay()
        if self.server_started:
            run("ip", "netns", "exec", self.server_ns, os.path.join(SOURCE, "scripts/firebird-server"), "stop",
                self.srv_dir, check=False)
        for ns in reversed(self.made_ns):
            run("ip", "netns", "del", ns, check=False)


# ---------------------------------------------------------------------------------------------------------------

def one_clerk(link, delay, lines, repetitions):
    link.start_relay(delay)
    figures = {}
    for r in range(repetitions):
        # The first bill meets every statement unprepared; the third, of the same size, is the window at work.
        actions = bill_actions(lines, 0, "") + bill_actions(5, lines, "again_") + bill_actions(lines, 0, "warm_")
        script = os.path.join(link.work, f"one-{delay}-{r}.jsonl")
        marks = write_script(script, actions)
        started = time.monotonic()
        proc = link.window(0, script)
        for name, values in measure(proc, marks, started).items():
            figures.setdefault(name, []).extend(values)
    wire = link.stop_relay()
    return figures, wire


def many_clerks(link, delay, clerks, bills_each, lines):
    link.start_relay(delay)
    today = time.strftime("%Y/%m/%d")
    before = counter(link, today)
    procs = []
    pid = link.server_pid()
    cpu0 = cpu_seconds(pid)
    t0 = time.monotonic()
    for k in range(clerks):
        actions = []
        for b in range(bills_each):
            actions += bill_actions(lines, (k * 7 + b * 3) % 50, f"b{b}_")
        script = os.path.join(link.work, f"many-{delay}-{k}.jsonl")
        marks = write_script(script, actions)
        procs.append((link.window(k, script), marks, time.monotonic()))
    # Every window's reports read as they come, each by a thread of its own: a report's time is its arrival.
    results = [None] * len(procs)
    errors = []

    def read(k, proc, marks, started):
        try:
            results[k] = measure(proc, marks, started)
        except Exception as e:  # reported after all windows ended
            errors.append(e)

    threads = [threading.Thread(target=read, args=(k, *p)) for k, p in enumerate(procs)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    if errors:
        raise errors[0]
    wall = time.monotonic() - t0
    cpu = cpu_seconds(pid) - cpu0
    link.stop_relay()
    line_ms = [ms for r in results for name, v in r.items() if name.endswith("line") for ms, _ in v]
    f8_ms = [ms for r in results for name, v in r.items() if "_f8_" in name for ms, _ in v]
    numbers = bill_numbers(link, today, before)
    drawn = [int(n[-4:]) for n in numbers]
    expected = clerks * bills_each
    return {
        "delay_ms": delay, "clerks": clerks, "bills": len(numbers), "expected_bills": expected,
        "duplicates": len(drawn) - len(set(drawn)),
        "gaps": (max(drawn) - before - len(set(drawn))) if drawn else 0,
        "line_p50": percentile(line_ms, 50), "line_p95": percentile(line_ms, 95),
        "f8_p50": percentile(f8_ms, 50), "f8_p95": percentile(f8_ms, 95),
        "server_cpu_s": cpu, "wall_s": wall, "server_cpu_share": cpu / wall if wall else 0,
    }


def counter(link, date):
    out = link.isql(f"set list on; select coalesce(max(LAST_ID), 1) - 1 as N from TEMP_ADMINIID "
                    f"where BILL_DATE = '{date}';\n")
    for line in out.splitlines():
        if line.strip().startswith("N"):
            return int(line.split()[1])
    return 0


def bill_numbers(link, date, before):
    prefix = date.replace("/", "")
    out = link.isql(f"set list on; select MASTERBILLID from ADMINISTER_MASTER where MASTERBILLID starting with "
                    f"'{prefix}' and MASTERBILLID > '{prefix}{before:04d}';\n")
    return [l.split()[1] for l in out.splitlines() if l.strip().startswith("MASTERBILLID")]


def cpu_seconds(pid):
    if pid is None:
        return 0.0
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def summarise_one(delay, figures, wire):
    def med(name):
        v = figures.get(name, [])
        return (statistics.median(ms for ms, _ in v) if v else 0.0,
                statistics.median(rt for _, rt in v) if v else 0)
    lines = [ms for ms, _ in figures.get("line", [])]
    line_trips = [rt for _, rt in figures.get("line", [])]
    row = {
        "delay_ms": delay,
        "open": med("open"), "f5": med("f5"), "again_f5": med("again_f5"),
        "line": (statistics.median(lines[1:]) if len(lines) > 1 else 0.0,
                 statistics.median(line_trips[1:]) if len(line_trips) > 1 else 0),
        "first_line": (lines[0] if lines else 0.0, line_trips[0] if line_trips else 0),
        "f8_20": med("f8_20"), "f8_5": med("again_f8_5"), "warm_f5": med("warm_f5"),
        "warm_line": med("warm_line"), "warm_f8_20": med("warm_f8_20"),
    }
    # F5 to saved: the 20-line bill's own steps, F5 through F8.
    reps = len(figures.get("f5", []))
    totals = []
    for r in range(reps):
        n = len(figures["line"]) // reps
        total = figures["f5"][r][0] + sum(ms for ms, _ in figures["line"][r * n:(r + 1) * n]) + figures["f8_20"][r][0]
        totals.append(total)
    row["bill_20"] = statistics.median(totals) if totals else 0.0
    warm = []
    for r in range(len(figures.get("warm_f5", []))):
        n = len(figures["warm_line"]) // len(figures["warm_f5"])
        warm.append(figures["warm_f5"][r][0] + sum(ms for ms, _ in figures["warm_line"][r * n:(r + 1) * n])
                    + figures["warm_f8_20"][r][0])
    row["warm_bill_20"] = statistics.median(warm) if warm else 0.0
    # The whole run as the wire saw it (the relay's turns, attaches included) beside the client's own count.
    row["wire_turns"] = wire.get("turns") if wire else None
    row["client_trips"] = sum(rt for _, rt in figures.get("total", []))
    return row


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--delays", default="0,2,30")
    parser.add_argument("--clerk-delays", default="2,30")
    parser.add_argument("--clerks", type=int, default=32)
    parser.add_argument("--bills-each", type=int, default=3)
    parser.add_argument("--clerk-lines", type=int, default=5)
    parser.add_argument("--lines", type=int, default=20)
    parser.add_argument("--repetitions", type=int, default=3)
    parser.add_argument("--data", default="1000")
    parser.add_argument("--work")
    parser.add_argument("--json")
    args = parser.parse_args()
    if os.geteuid() != 0:
        print("link series skipped: network namespaces need root")
        return 0
    for need in ("ip", "isql-fb", "/usr/sbin/fbguard"):
        if shutil.which(need) is None:
            print(f"link series skipped: {need} not found")
            return 0
    build = os.path.realpath(args.build)
    work = args.work or tempfile.mkdtemp(prefix="orvane-link-")
    os.makedirs(work, exist_ok=True)
    os.chmod(work, 0o755)
    template = os.path.join(work, "template")
    if not os.path.isfile(os.path.join(template, "orvane.fdb")):
        env = dict(os.environ, ORVANE_BUILD_DIR=build)
        run(os.path.join(SOURCE, "scripts/make-host-folder"), template, "--data", args.data, env=env)
        run(os.path.join(template, "orvane-engine"), "stop", check=False)
    clerks = max(1, args.clerks)
    link = Link(work, clerks, template, build)
    out = {"one": [], "many": []}
    try:
        link.up()
        link.start_server()
        for delay in [float(d) for d in args.delays.split(",") if d]:
            figures, wire = one_clerk(link, delay, args.lines, args.repetitions)
            row = summarise_one(delay, figures, wire)
            out["one"].append(row)
            print(json.dumps(row), flush=True)
        for delay in [float(d) for d in args.clerk_delays.split(",") if d]:
            row = many_clerks(link, delay, clerks, args.bills_each, args.clerk_lines)
            out["many"].append(row)
            print(json.dumps(row), flush=True)
    finally:
        link.down()
    if args.json:
        with open(args.json, "w") as f:
            json.dump(out, f, indent=1)
    print_tables(out)
    return 0


def print_tables(out):
    """Each figure beside its floor measured in the same run: the action at 0 ms (the window's own time) plus its
    round trips times the link's delay (what the link alone must cost)."""
    if out["one"]:
        zero = next((r for r in out["one"] if r["delay_ms"] == 0), None)
        print("\n| Figure | " + " | ".join(f"{r['delay_ms']:g} ms: time (round trips) / floor" for r in out["one"])
              + " |")
        print("|---|" + "---|" * len(out["one"]))
        names = [("open", "opening the window"), ("f5", "F5 and the customer (first bill)"),
                 ("again_f5", "F5 and the customer (next bill)"), ("first_line", "line 1"),
                 ("line", "a line (median of 2–20)"), ("f8_5", "F8 at 5 lines"), ("f8_20", "F8 at 20 lines"),
                 ("warm_f5", "F5 and the customer (third bill)"), ("warm_line", "a line (third bill)"),
                 ("warm_f8_20", "F8 at 20 lines (third bill)")]
        for key, label in names:
            cells = []
            for r in out["one"]:
                ms, trips = r[key]
                floor = (zero[key][0] if zero else 0.0) + trips * r["delay_ms"]
                cells.append(f"{ms:.1f} ms ({trips:g}) / {floor:.1f} ms")
            print(f"| {label} | " + " | ".join(cells) + " |")
        cells = []
        for r in out["one"]:
            trips = r["f5"][1] + r["first_line"][1] + 19 * r["line"][1] + r["f8_20"][1]
            floor = (zero["bill_20"] if zero else 0.0) + trips * r["delay_ms"]
            cells.append(f"{r['bill_20']:.0f} ms ({trips:g}) / {floor:.0f} ms")
        print("| 20-line bill, F5 to saved | " + " | ".join(cells) + " |")
        cells = []
        for r in out["one"]:
            if not r.get("warm_f5"):
                continue
            trips = r["warm_f5"][1] + 20 * r["warm_line"][1] + r["warm_f8_20"][1]
            floor = (zero["warm_bill_20"] if zero else 0.0) + trips * r["delay_ms"]
            cells.append(f"{r['warm_bill_20']:.0f} ms ({trips:g}) / {floor:.0f} ms")
        if cells:
            print("| 20-line bill, F5 to saved (third bill) | " + " | ".join(cells) + " |")
        print("| round trips of the run: client / wire | "
              + " | ".join(f"{r['client_trips']} / {r['wire_turns']}" for r in out["one"]) + " |")
    if out["many"]:
        print("\n| Clerks | Delay | Bills | Duplicates | Gaps | Line p50 / p95 | F8 p50 / p95 | Server CPU |")
        print("|---|---|---|---|---|---|---|---|")
        for r in out["many"]:
            print(f"| {r['clerks']} | {r['delay_ms']:g} ms | {r['bills']} of {r['expected_bills']} | "
                  f"{r['duplicates']} | {r['gaps']} | {r['line_p50']:.1f} / {r['line_p95']:.1f} ms | "
                  f"{r['f8_p50']:.1f} / {r['f8_p95']:.1f} ms | {r['server_cpu_s']:.1f} s in {r['wall_s']:.1f} s "
                  f"({100 * r['server_cpu_share']:.0f} % of a core) |")


if __name__ == "__main__":
    sys.exit(main())
