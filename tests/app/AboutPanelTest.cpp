#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include "AboutPanel.h"
#include "WindowFixture.h"

namespace {

TEST(AboutPanel, AddressIsTheBuildSetting) {
    EXPECT_EQ(AboutPanel::BuildHomePage(), QStringLiteral(ZUV_TEST_HOME_PAGE));
}

// With no address the text shows none and a click opens nothing, as a failed open would.
TEST(AboutPanel, ClickOpensTheAddressOrNothing) {
    const struct {
        const char* address;
        std::size_t opened;
    } cases[] = {{"", 0}, {"https://zuv.example.net/", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler("https", &catcher, "Open");
        QDesktopServices::setUrlHandler("file", &catcher, "Open");
        QWidget panel;
        panel.resize(401, 185);
        AboutPanel about(&panel, QString::fromUtf8(c.address));
        panel.show();
        about.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        EXPECT_EQ(about.Text()->toPlainText().split('\n').value(1), c.address);
        QTest::mouseClick(about.Text()->viewport(), Qt::LeftButton);
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("file");
        ASSERT_EQ(catcher.urls.size(), c.opened);
        if (c.opened) {
            EXPECT_EQ(catcher.urls[0], QUrl(c.address));
        }
    }
}

}  // namespace
