# The Python module's tests, run by CTest (tests/python/CMakeLists.txt), which says where the
# built module, quarnel-cli and the fixture writer are.
import os
import subprocess
import sys

import pytest

sys.path.insert(0, os.environ["QUARNEL_PYTHON_DIR"])


@pytest.fixture(scope="session")
def series_root(tmp_path_factory):
    """The fixture series (see WriteFixtureSeries.cpp), written once for the session."""
    root = tmp_path_factory.mktemp("series")
    subprocess.run([os.environ["QUARNEL_FIXTURES"], str(root)], check=True)
    return root


@pytest.fixture(scope="session")
def cli():
    """Runs quarnel-cli with arguments: (exit status, standard output, standard error)."""

    def run(*arguments):
        done = subprocess.run([os.environ["QUARNEL_CLI"], *map(str, arguments)], capture_output=True, text=True)
        return done.returncode, done.stdout, done.stderr

    return run
