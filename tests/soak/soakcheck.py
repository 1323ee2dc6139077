#!/usr/bin/env python3
"""Checks the journals of a soak run (see soakworker.cpp) against the live
records of its database.

    soakcheck.py DUMP JOURNAL...

Prints one line per violation and ends with 1 when there is any:
  - an id handed out twice (two adds, in any journals, of one id);
  - an increment lost or invented (a live record's counter differs from the
    number of increments journaled for it);
  - a lock held by two workstations at overlapping times;
  - a workstation whose final collection differs from the live ids;
  - a workstation that ended with a fault or without its final list.
"""
import collections
import sys


def main(argv):
    if len(argv) < 3:
        print("usage: soakcheck.py DUMP JOURNAL...", file=sys.stderr)
        return 2
    dump, journals = argv[1], argv[2:]
    live = {}
    with open(dump) as f:
        for line in f:
            parts = line.split()
            if parts and parts[0] == "live":
                live[int(parts[1])] = int(parts[2])

    violations = []
    adds = collections.Counter()
    added_by = collections.defaultdict(list)
    increments = collections.Counter()
    holds = collections.defaultdict(list)  # id -> [(from, to, journal)]
    finals = {}
    totals = collections.Counter()
    for journal in journals:
        final = None
        with open(journal) as f:
            for number, line in enumerate(f, 1):
                parts = line.split()
                if not parts:
                    continue
                kind = parts[0]
                totals[kind] += 1
                if kind == "add":
                    adds[int(parts[1])] += 1
                    added_by[int(parts[1])].append(journal)
                elif kind == "inc":
                    increments[int(parts[1])] += 1
                elif kind == "lock":
                    holds[int(parts[1])].append((int(parts[2]), int(parts[3]), journal))
                elif kind == "final":
                    final = [int(p) for p in parts[1:]]
                elif kind == "fault":
                    violations.append(f"{journal}:{number}: the workstation failed: {line.strip()[6:]}")
        if final is None:
            violations.append(f"{journal}: no final collection was written")
        else:
            finals[journal] = final

    for record_id, count in sorted(adds.items()):
        if count > 1:
            violations.append(f"id {record_id} was handed out {count} times ({', '.join(added_by[record_id])})")
    for record_id in sorted(set(live) - set(adds)):
        violations.append(f"live record {record_id} was never journaled as added")
    for record_id, value in sorted(live.items()):
        if value != increments[record_id]:
            violations.append(f"record {record_id}: counter {value}, but {increments[record_id]} increments "
                              f"were journaled")
    for record_id, intervals in sorted(holds.items()):
        intervals.sort()
        latest = None  # the interval reaching furthest so far
        for interval in intervals:
            if latest is not None and interval[0] < latest[1] and interval[2] != latest[2]:
                violations.append(f"record {record_id}: locked by {latest[2]} until {latest[1]} and by "
                                  f"{interval[2]} from {interval[0]}")
            if latest is None or interval[1] > latest[1]:
                latest = interval
    expected = sorted(live)
    for journal, final in sorted(finals.items()):
        if sorted(final) != expected:
            missing = sorted(set(expected) - set(final))
            extra = sorted(set(final) - set(expected))
            violations.append(f"{journal}: final collection differs from the live records: missing {missing[:20]}, "
                              f"not live {extra[:20]}")
        if len(final) != len(set(final)):
            violations.append(f"{journal}: final collection holds an id twice")

    for v in violations:
        print("SOAK VIOLATION: " + v)
    print(f"soak: {len(journals)} workstations, {totals['add']} adds, {totals['inc']} increments, "
          f"{totals['del']} deletes, {totals['lock']} lock holds, {totals['compress']} compressions, "
          f"{totals['skip']} refused steps; {len(live)} live records; {len(violations)} violations")
    return 1 if violations else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
