#!/usr/bin/env python3
"""The release's version and date agree wherever a player or a packager reads them: the program's
--version, the manual page, the metainfo, the package's changelog and CHANGELOG.md; and the
metainfo and the package's changelog list the releases of CHANGELOG.md, in its order.

  tests/tools/release_version_test.py PROGRAM BUILD_DIR
"""

import datetime
import gzip
import os
import re
import shutil
import subprocess
import sys
import unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
APP = 'io.github.zemborace.ZemboRace'
PROGRAM = None  # from the command line
BUILD = None


def changelog_releases():
    """(version, date) of each heading of CHANGELOG.md, newest first."""
    with open(os.path.join(SOURCE, 'CHANGELOG.md'), encoding='utf-8') as f:
        return re.findall(r'^## (\S+) - (\d{4}-\d\d-\d\d)$', f.read(), re.M)


def debian_changelog():
    with gzip.open(os.path.join(BUILD, 'doc', 'changelog.gz'), 'rt', encoding='utf-8') as f:
        return f.read()


class ReleaseVersion(unittest.TestCase):
    def setUp(self):
        self.releases = changelog_releases()
        self.assertTrue(self.releases, 'CHANGELOG.md names no release')
        self.version, self.date = self.releases[0]

    def test_version_option(self):
        shown = subprocess.run([PROGRAM, '--version'], capture_output=True, text=True, check=True,
                               timeout=30).stdout
        self.assertEqual(shown, f'zembo-race {self.version}\n')

    def test_manual_page(self):
        with open(os.path.join(BUILD, 'zembo-race.6'), encoding='utf-8') as f:
            heading = f.readline().rstrip('\n')
        self.assertEqual(heading,
                         f'.TH ZEMBO-RACE 6 "{self.date}" "Zembo Race {self.version}" "Games"')

    def test_metainfo_lists_every_release(self):
        with open(os.path.join(BUILD, f'{APP}.metainfo.xml'), encoding='utf-8') as f:
            listed = re.findall(r'<release version="([^"]+)" date="([^"]+)">', f.read())
        self.assertEqual(listed, self.releases)

    def test_debian_changelog_lists_every_release(self):
        text = debian_changelog()
        versions = re.findall(r'^zembo-race \(([^)]+)\) unstable; urgency=medium$', text, re.M)
        dates = re.findall(r'^ -- .+ <.*>  (.+)$', text, re.M)
        self.assertEqual(versions, [version for version, _ in self.releases])
        self.assertEqual(dates, [
            datetime.date.fromisoformat(date).strftime('%a, %d %b %Y 00:00:00 +0000')
            for _, date in self.releases])
        for line in text.splitlines():
            self.assertLessEqual(len(line), 80, line)

    @unittest.skipUnless(shutil.which('dpkg-parsechangelog'), 'needs dpkg-dev')
    def test_debian_changelog_parses(self):
        path = os.path.join(BUILD, 'doc', 'changelog')
        run = subprocess.run(['dpkg-parsechangelog', '-l', path, '--all'], capture_output=True,
                             text=True, timeout=30)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stderr, '')


if __name__ == '__main__':
    if len(sys.argv) < 3:
        sys.exit('usage: release_version_test.py PROGRAM BUILD_DIR')
    PROGRAM, BUILD = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:])
