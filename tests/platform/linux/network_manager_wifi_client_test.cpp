/*
 * Tests NetworkManagerWiFiClient against python3-dbusmock's NetworkManager on a private bus. Each
 * test's SetUp starts a fresh bus and mock and waits until the manager answers GetDevices.
 * mockCall drives the mock's control interface, and addJoinedWiFiDevice builds a Wi-Fi device with
 * an active access point whose Ssid holds given raw bytes. The tests read interfaces through the
 * client, then feed it with a fake kernel, store and process runner into NetworkProbes and
 * detectNetworkContext, and check the display name, kind and identity key that result. A missing
 * bus or mock makes a test skip rather than fail.
 */
#include "platform/linux/network_manager_wifi_client.h"

#include "fake_network_platform.h"
#include "private_dbus.h"
#include "telemetry/network/network_context.h"
#include "telemetry/network/network_naming.h"
#include "telemetry/network/network_probes.h"
#include "text_literals.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gmock/gmock.h>

namespace zembo {
namespace {

using namespace zembo::testing;

using testing::q;

const QString kNetworkManager = QStringLiteral("org.freedesktop.NetworkManager");
const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kMockInterface = QStringLiteral("org.freedesktop.DBus.Mock");
const QString kWireless = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");
const QString kAccessPoint = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");

// A private bus with python3-dbusmock's NetworkManager on it, standing in
// for the system bus.
class MockNetworkManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The first failure to start is the bus itself, the second the mock on it. Either one ends
        // the test as skipped.
        if (auto why = dbus.start()) {
            GTEST_SKIP() << why->toStdString();
        }
        address = dbus.address();
        if (auto why = dbus.startMock(q("networkmanager"))) {
            GTEST_SKIP() << why->toStdString();
        }

        connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, connectionName));
        ASSERT_TRUE(connection->isConnected());
        // The name is taken before the template has made its objects: wait
        // until the manager answers.
        QElapsedTimer waited;
        waited.start();
        bool ready = false;
        while (!ready && waited.elapsed() < 15000) {
            // The mock process is checked on each try, so a mock that died skips the test at once
            // instead of waiting out the full 15 seconds.
            if (!dbus.mocksRunning()) {
                GTEST_SKIP() << "python3-dbusmock exited (is it installed?)";
            }
            // Each try blocks for at most 500 ms. A try that fails pauses 50 ms before the next.
            const QDBusMessage reply = connection->call(
                QDBusMessage::createMethodCall(kNetworkManager, kManagerPath, kNetworkManager, q("GetDevices")),
                QDBus::Block, 500);
            ready = reply.type() == QDBusMessage::ReplyMessage;
            if (!ready) {
                QThread::msleep(50);
            }
        }
        ASSERT_TRUE(ready) << "the mock NetworkManager never answered";
    }

    void TearDown() override {
        // The fixture's handle is released first, then the named connection is dropped, so the
        // next test's SetUp can connect under the same name.
        connection.reset();
        QDBusConnection::disconnectFromBus(connectionName);
    }

    // Calls a method of the mock's control interface on the given object, blocking for up to 5 s.
    // A reply that is not a plain reply fails the test but is still returned, so a caller that
    // reads its first argument then gets an empty string.
    QDBusMessage mockCall(const QString& path, const QString& method, const QVariantList& arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(kNetworkManager, path, kMockInterface, method);
        call.setArguments(arguments);
        const QDBusMessage reply = connection->call(call, QDBus::Block, 5000);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply;
    }

    // A Wi-Fi device joined to an access point with the given raw name.
    QString addJoinedWiFiDevice(const char* device, const char* interfaceName, const char* accessPoint,
                                const QByteArray& ssid, const char* bssid) {
        // The mock answers with the new device's object path as its first argument.
        const QString devicePath = mockCall(kManagerPath, q("AddWiFiDevice"), {q(device), q(interfaceName), 100})
                                       .arguments()
                                       .value(0)
                                       .toString();
        // The access point starts with a placeholder name; its Ssid property is replaced just
        // below.
        const QString apPath = mockCall(kManagerPath, q("AddAccessPoint"),
                                        {devicePath, q(accessPoint), q("placeholder"), q(bssid), 2u, 2437u, 54000u,
                                         QVariant::fromValue(quint8(80)), 0u})
                                   .arguments()
                                   .value(0)
                                   .toString();
        // The raw bytes, which need not be UTF-8.
        mockCall(kManagerPath, q("SetProperty"),
                 {apPath, kAccessPoint, q("Ssid"), QVariant::fromValue(QDBusVariant(ssid))});
        // The active access point is an object path on the device's Wireless interface, and it is
        // what joins the device to the network. A device without it, as in
        // DeviceWithoutAccessPointHasNoNetwork, has neither SSID nor BSSID.
        mockCall(devicePath, q("AddProperty"),
                 {kWireless, q("ActiveAccessPoint"),
                  QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusObjectPath(apPath))))});
        return devicePath;
    }

    testing::PrivateDBus dbus;
    QString address;
    // Named so that TearDown can disconnect the connection by this name.
    const QString connectionName = q("zembo-mock-network-manager");
    std::unique_ptr<QDBusConnection> connection;
};

TEST_F(MockNetworkManagerTest, HotspotAccessPointBecomesAHotspotContext) {
    addJoinedWiFiDevice("wlan0", "wlan0", "kim", QByteArray("Kim iPhone"), "AA:BB:CC:00:11:22");
    mockCall(kManagerPath, q("AddEthernetDevice"), {q("eth0"), q("eth0"), 100});

    NetworkManagerWiFiClient client(*connection);
    // Both devices exist in the mock, yet only the Wi-Fi one is listed.
    EXPECT_EQ(client.interfaceNames(), QStringList{q("wlan0")});  // the wired device is no Wi-Fi interface
    const std::optional<WiFiInterfaceStatus> status = client.interfaceWithName(q("wlan0"));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->ssid, q("Kim iPhone"));
    EXPECT_EQ(status->bssid, q("AA:BB:CC:00:11:22"));
    EXPECT_FALSE(client.interfaceWithName(q("eth0")));

    FakeNetworkInterfaces kernel;
    // Only the router of wlan0 comes from the fake kernel. The SSID and BSSID come from the
    // client.
    kernel.routers[q("wlan0")] = q("192.168.1.1");
    EmptyWiFiStatusStore store;
    FakeProcessRunner runner;
    NetworkProbes probes(kernel, client, store, runner);
    const NetworkContext context = detectNetworkContext(probes, q("wlan0"), true);
    EXPECT_EQ(context.displayName, q("Hotspot • Kim iPhone"));
    EXPECT_EQ(context.connectionKind, NetworkConnectionKind::Hotspot);
    EXPECT_TRUE(context.isPersonalHotspot);
    EXPECT_EQ(context.bssid, q("AA:BB:CC:00:11:22"));
    // The identity key puts the hotspot kind ahead of the SSID, lower-cased.
    EXPECT_EQ(networkIdentityKey(context), q("hotspot|kim iphone"));
    EXPECT_TRUE(runner.runs.empty());  // NetworkManager answered: no child process
}

TEST_F(MockNetworkManagerTest, NameThatIsNotUtf8IsWithheldButTheBaseStationStays) {
    // The length 6 is passed because the bytes include a zero byte. A plain char pointer would
    // stop at that byte.
    addJoinedWiFiDevice("wlan1", "wlan1", "raw", QByteArray("Caf\xe9\x00\x01", 6), "0A:0B:0C:0D:0E:0F");
    NetworkManagerWiFiClient client(*connection);
    // wlan1 is the only device in this test's fresh mock, so it is the default.
    const std::optional<WiFiInterfaceStatus> status = client.defaultInterface();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->interfaceName, q("wlan1"));
    EXPECT_FALSE(status->ssid);
    EXPECT_EQ(status->bssid, q("0A:0B:0C:0D:0E:0F"));

    FakeNetworkInterfaces kernel;
    EmptyWiFiStatusStore store;
    FakeProcessRunner runner;
    NetworkProbes probes(kernel, client, store, runner);
    const NetworkContext context = detectNetworkContext(probes, q("wlan1"), true);
    // With no usable SSID the display name stays at the detecting text. The identity falls back to
    // the BSSID, lower-cased, under the wifi kind.
    EXPECT_EQ(context.displayName, q("Detecting network"));
    EXPECT_EQ(networkIdentityKey(context), q("wifi|bssid:0a:0b:0c:0d:0e:0f"));
}

TEST_F(MockNetworkManagerTest, DeviceWithoutAccessPointHasNoNetwork) {
    // A Wi-Fi device that never gets an ActiveAccessPoint property.
    mockCall(kManagerPath, q("AddWiFiDevice"), {q("wlan2"), q("wlan2"), 30});
    NetworkManagerWiFiClient client(*connection);
    const std::optional<WiFiInterfaceStatus> status = client.interfaceWithName(q("wlan2"));
    ASSERT_TRUE(status);
    EXPECT_FALSE(status->ssid);
    EXPECT_FALSE(status->bssid);
}

TEST_F(MockNetworkManagerTest, WithoutNetworkManagerThereIsNoWiFi) {
    // The bus keeps running while nothing holds NetworkManager's name on it, so the client's calls
    // get errors rather than a lost connection.
    dbus.stopMocks();
    NetworkManagerWiFiClient client(*connection, 500);
    // Without an answer the client reports no interfaces and no default interface rather than
    // failing.
    EXPECT_TRUE(client.interfaceNames().isEmpty());
    EXPECT_FALSE(client.defaultInterface());
}

}  // namespace
}  // namespace zembo
