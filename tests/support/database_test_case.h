#pragma once

#include "test_env.h"

#include <QObject>
#include <memory>

// The base of a test class whose every function works on a database of its own: before each
// function a fresh world (TestEnv) with the database opened from the shipped data, after it the
// world removed. A derived class adds its test functions as private slots.
class DatabaseTestCase : public QObject
{
    Q_OBJECT

protected:
    std::unique_ptr<TestEnv> env;

private slots:
    void init();
    void cleanup();
};
