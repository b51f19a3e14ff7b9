#include <QApplication>
#include <gtest/gtest.h>

#include "AddressSpace.h"
#include "QtThreadsFirst.h"

// The process is set up as the program's own start sets it up.
int main(int argc, char** argv) {
    zuv::UseOneMallocArena();
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();  // listing needs no display
    QApplication app(argc, argv);
    zuv::StartQtThreadsFirst();
    return RUN_ALL_TESTS();
}
