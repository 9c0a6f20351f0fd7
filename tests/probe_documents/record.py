#!/usr/bin/env python3
"""Records the probe documents of gauges over the steps of cases.json.

    record.py GAUGE_HOST GAUGE_DIR SOUND_LIBRARY OUT_DIR GAUGE...

Writes OUT_DIR/GAUGE.json: the documents, one per case, in the cases' order.
The stored set was recorded with gauge-host as it stood before the probe
document gained its declarations and host-call log; the test
ProbeDocuments.MatchTheRecordedOnes checks that every field recorded then
still reads the same.
"""
import json
import os
import subprocess
import sys

def main():
    host, gauge_dir, sound, out_dir, *gauges = sys.argv[1:]
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "cases.json")) as f:
        cases = json.load(f)
    for gauge in gauges:
        documents = []
        for steps in cases:
            args = [a.replace("{SOUND_DOUBLE}", sound) for a in steps]
            run = subprocess.run([host, "probe", os.path.join(gauge_dir, gauge + ".gau"), *args],
                                 capture_output=True, text=True)
            if run.returncode != 0:
                sys.exit(f"{gauge}: {run.stderr.strip()}")
            documents.append(json.loads(run.stdout))
        with open(os.path.join(out_dir, gauge + ".json"), "w") as f:
            f.write("[\n" + ",\n".join(json.dumps(d, separators=(",", ":")) for d in documents) + "\n]\n")

main()
