"""The README's walk through the module (its section From Python) says
what the module does."""
import doctest

from conftest import ROOT


def test_the_readmes_walk_holds():
    failed, tried = doctest.testfile(str(ROOT / "README.md"),
                                     module_relative=False)
    assert tried > 10 and failed == 0
