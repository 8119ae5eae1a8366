"""What the reader tests share: running the command line in a scratch directory."""
import json
import pathlib
import subprocess
import sys
import tempfile

SKIP = 77  # CTest's SKIP_RETURN_CODE: a reader is not installed


def need(module):
    try:
        return __import__(module)
    except ImportError:
        print(f"skipped: python3 module {module} not installed")
        sys.exit(SKIP)


class Run:
    def __init__(self):
        self.cli = sys.argv[1]
        self.source = pathlib.Path(sys.argv[2])
        self._dir = tempfile.TemporaryDirectory(prefix="tervalin-reader-")
        self.dir = pathlib.Path(self._dir.name)
        self.faults = []

    def example(self, name):
        return self.source / "examples" / name

    # A project file of `base` with some keys changed, in the scratch directory.
    def project(self, base, name, **keys):
        doc = json.loads(self.example(base).read_text(encoding="utf-8"))
        doc.update(keys)
        path = self.dir / name
        path.write_text(json.dumps(doc, ensure_ascii=False), encoding="utf-8")
        return path

    def cli_run(self, *args):
        p = subprocess.run([self.cli, "calc", *map(str, args)], capture_output=True, timeout=120)
        if p.returncode != 0:
            raise SystemExit(f"tervalin-cli calc {' '.join(map(str, args))}: exit {p.returncode}\n"
                             + p.stderr.decode("utf-8", "replace"))
        return p.stdout.decode("utf-8")

    # The report lines alone, as the memo holds them.
    def report(self, project):
        lines = self.cli_run(project).split("\n")
        if "配筋回填:" in lines:
            lines = lines[: lines.index("配筋回填:")]
        elif lines and lines[-1] == "":
            lines.pop()
        return lines

    def check(self, ok, what):
        if not ok:
            self.faults.append(what)

    def finish(self):
        for f in self.faults:
            print("FAIL:", f)
        print(f"{len(self.faults)} fault(s)")
        sys.exit(1 if self.faults else 0)
