#pragma once

// Points VELOR_TEST_OUT (a writable folder in the build tree) and
// VELOR_TEST_DATA (the tests' data folder) at their places when the caller
// did not, and makes sure the output folder exists.
void setupTestEnvironment();
