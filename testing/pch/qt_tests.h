// Precompiled for the tests on the real toolkit: those of the Ai's tests
// (testing/pch/mind_tests.h) and the toolkit's widgets and test helpers.
#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "testing/pch/mind_tests.h"
