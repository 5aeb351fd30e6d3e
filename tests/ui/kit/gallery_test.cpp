/*
 * Checks the gallery registry: selecting states by exact name, by area or by name prefix, and
 * reporting selectors that match nothing. It also checks that file names carry the scheme and an
 * @2x suffix at scale 2. Finally it renders every registered state in both schemes at 2x, and
 * afterwards the motion switch and colour scheme must be as they were before the run.
 */
#include "gallery_registry.h"

#include "render_probe.h"
#include "ui/kit/motion.h"
#include "ui/kit/theme.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace zembo {
namespace {

using gallery::Registry;

// Factory for a placeholder widget, registered under each test name.
std::unique_ptr<QWidget> label() { return std::make_unique<QLabel>(QStringLiteral("x")); }

TEST(Gallery, SelectsByNameAreaAndPrefixAndReportsUnknownNames) {
    Registry registry;
    for (const char* name : {"kit/dots-usage", "kit/dots-speed", "kit/tile", "charts/bar"}) {
        registry.add(QString::fromLatin1(name), QSize(10, 10), label);
    }
    auto names = [&](const QStringList& wanted, QStringList* unknown = nullptr) {
        QStringList result;
        for (const auto* state : registry.select(wanted, unknown)) result << state->name;
        return result;
    };
    // An empty selection returns all four states.
    EXPECT_EQ(names({}).size(), 4);
    EXPECT_EQ(names({QStringLiteral("kit")}), (QStringList{"kit/dots-usage", "kit/dots-speed", "kit/tile"}));
    EXPECT_EQ(names({QStringLiteral("kit/dots-")}), (QStringList{"kit/dots-usage", "kit/dots-speed"}));
    // Results follow registration order, not the order in which they were asked for.
    EXPECT_EQ(names({QStringLiteral("charts/bar"), QStringLiteral("kit/tile")}),
              (QStringList{"kit/tile", "charts/bar"}));
    // "kit/dots" is neither a state nor an area or prefix.
    QStringList unknown;
    EXPECT_TRUE(names({QStringLiteral("kit/dots"), QStringLiteral("nothing")}, &unknown).isEmpty());
    // Unknown selectors are reported in the order given.
    EXPECT_EQ(unknown, (QStringList{"kit/dots", "nothing"}));
}

TEST(Gallery, FileNamesCarrySchemeAndScale) {
    const gallery::State state{QStringLiteral("kit/stat-tile"), label, {}};
    // The slash becomes a dash, scale 1 gets no suffix, and scale 2 gets "@2x".
    EXPECT_EQ(gallery::fileName(state, ColorScheme::light, 1.0), QStringLiteral("kit-stat-tile-light.png"));
    EXPECT_EQ(gallery::fileName(state, ColorScheme::dark, 2.0), QStringLiteral("kit-stat-tile-dark@2x.png"));
}

TEST(Gallery, RendersEveryStateInBothSchemesWithMotionOffAndRestoresTheSwitches) {
    // Motion is switched on first, so the check after the loop shows that rendering put it back.
    // The final call switches it off again.
    motion::setEnabled(true);
    testing::SchemeScope scope(ColorScheme::light);
    for (const gallery::State& state : gallery::registry().states()) {
        SCOPED_TRACE(qPrintable(state.name));
        for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            const QImage image = gallery::render(state, scheme, 2.0);
            ASSERT_FALSE(image.isNull());
            EXPECT_DOUBLE_EQ(image.devicePixelRatio(), 2.0);
            // States that give an empty size skip the size check, and others must render at twice
            // their size in pixels.
            if (!state.size.isEmpty()) {
                EXPECT_EQ(image.size(), state.size * 2);
            }
            // Something is drawn over the backdrop.
            const QColor backdrop = state.backdrop ? theme::color(*state.backdrop, scheme) : QColor(Qt::transparent);
            EXPECT_FALSE(testing::inkBounds(image, backdrop).isEmpty());
        }
    }
    EXPECT_TRUE(motion::enabled());
    EXPECT_EQ(currentColorScheme(), ColorScheme::light);
    motion::setEnabled(false);
}

}  // namespace
}  // namespace zembo
