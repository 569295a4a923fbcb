#pragma once

// Points VELOR_TEST_OUT (a writable folder in the build tree) and
// VELOR_TEST_DATA (the tests' data folder) at their places when the caller
// did not, and makes sure the output folder exists. The settings folders
// (XDG_CONFIG_HOME, XDG_CONFIG_DIRS) are always folders of the output.
void setupTestEnvironment();
