// The configuration: its initial keys, configuration files, and the GPU's facts read
// from a real (hidden, Xvfb-backed) GL context.
#include "kiln/base/Configuration.h"
#include "kiln/base/Director.h"
#include "kiln/base/EventCustom.h"
#include "kiln/base/EventDispatcher.h"
#include "kiln/platform/FileUtils.h"
#include "support/GlTestContext.h"
#include "support/TempDir.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using kiln::Configuration;
using kiln::Value;

class ConfigurationTest : public testing::Test {
protected:
    void SetUp() override { Configuration::destroyInstance(); }
    void TearDown() override
    {
        kiln::Director::destroyInstance();
        Configuration::destroyInstance();
    }

    std::string configFile(const std::string& metadata, const std::string& data)
    {
        const std::string text = "<plist version=\"1.0\"><dict><key>metadata</key>" + metadata
            + "<key>data</key>" + data + "</dict></plist>";
        brimvale::test::writeFile(dir.path() / "config.plist", text);
        return dir.file("config.plist");
    }
    brimvale::test::TempDir dir;
};

TEST_F(ConfigurationTest, InitialKeysAndNoCapabilitiesBeforeTheGpuIsAsked)
{
    Configuration* c = Configuration::getInstance();
    EXPECT_EQ(c->getValue("kiln.version"), Value("kiln-3.14"));
    EXPECT_EQ(c->getValue("kiln.compiled_with_profiler"), Value(false));
    EXPECT_EQ(c->getValue("kiln.compiled_with_gl_state_cache"), Value(true));
    EXPECT_EQ(c->getValue("kiln.build_type"), Value("RELEASE"));
    EXPECT_EQ(std::string(Configuration::kilnVersion()), "kiln-3.14");
    EXPECT_EQ(c->getValue("missing", Value(5)), Value(5));
    EXPECT_TRUE(c->getValue("missing").isNull());

    EXPECT_FALSE(c->supportsPVRTC() || c->supportsETC() || c->supportsS3TC() || c->supportsATITC()
        || c->supportsNPOT() || c->supportsBGRA8888() || c->supportsDiscardFramebuffer()
        || c->supportsShareableVAO() || c->supportsMapBuffer() || c->supportsOESDepth24()
        || c->supportsOESPackedDepthStencil() || c->supportsOESStandardDerivatives());
    EXPECT_EQ(c->getMaxTextureSize(), 0);
    EXPECT_FALSE(c->checkForGLExtension("GL_"));
    EXPECT_EQ(c->getMaxSupportDirLightInShader(), 1);
    EXPECT_EQ(c->getAnimate3DQuality(), 1);
}

TEST_F(ConfigurationTest, TypedHelpersReadStoredValues)
{
    Configuration* c = Configuration::getInstance();
    c->setValue("gl.supports_S3TC", "true");
    c->setValue("kiln.fps", Value(30));
    EXPECT_TRUE(c->getBool("gl.supports_S3TC", false));
    EXPECT_EQ(c->getNumber("kiln.fps", 60), 30);
    EXPECT_EQ(c->getString("kiln.fps", ""), "30");
    EXPECT_EQ(c->getNumber("absent", 60), 60);
    EXPECT_TRUE(c->hasValue("kiln.fps"));
    EXPECT_NE(c->getInfo().find("\tkiln.version: kiln-3.14\n"), std::string::npos);
}

TEST_F(ConfigurationTest, FormatOneAddsOnlyNewKeys)
{
    Configuration* c = Configuration::getInstance();
    int loadedEvents = 0;
    // The director switches its dispatcher on with the window; there is none here.
    kiln::EventDispatcher* dispatcher = kiln::Director::getInstance()->getEventDispatcher();
    dispatcher->setEnabled(true);
    dispatcher->addCustomEventListener(
        "config_file_loaded", [&loadedEvents](kiln::EventCustom*) { ++loadedEvents; });
    c->loadConfigFile(configFile("<dict><key>format</key><integer>1</integer></dict>",
        "<dict><key>kiln.version</key><string>hacked</string>"
        "<key>kiln.fps</key><integer>30</integer>"
        "<key>kiln.3d.max_point_light_in_shader</key><integer>4</integer></dict>"));
    EXPECT_EQ(loadedEvents, 1);
    EXPECT_EQ(c->getValue("kiln.version"), Value("kiln-3.14"));
    EXPECT_EQ(c->getValue("kiln.fps"), Value(30));
    EXPECT_EQ(c->getMaxSupportPointLightInShader(), 4);
    // Light limits the file leaves out are stored from the fields.
    EXPECT_EQ(c->getValue("kiln.3d.max_dir_light_in_shader"), Value(1));
    EXPECT_EQ(c->getValue("kiln.3d.animate_quality"), Value(1));

    // The director takes the new frame rate when it re-reads its settings.
    kiln::Director* director = kiln::Director::getInstance();
    director->setDefaultValues();
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 30);
}

TEST_F(ConfigurationTest, OtherFilesChangeNothing)
{
    const std::string data = "<dict><key>new.key</key><string>x</string></dict>";
    for (const std::string& metadata : { std::string("<dict><key>format</key><integer>2</integer></dict>"),
             std::string("<string>format 1</string>"), std::string("<dict/>") }) {
        Configuration::destroyInstance();
        Configuration* c = Configuration::getInstance();
        c->loadConfigFile(configFile(metadata, data));
        EXPECT_FALSE(c->hasValue("new.key")) << metadata;
        EXPECT_FALSE(c->hasValue("kiln.3d.animate_quality")) << metadata;
    }
    Configuration* c = Configuration::getInstance();
    c->loadConfigFile(
        configFile("<dict><key>format</key><integer>1</integer></dict>", "<string>no dict</string>"));
    c->loadConfigFile(dir.file("missing.plist"));
    c->loadConfigFile("");
    EXPECT_FALSE(c->hasValue("kiln.3d.animate_quality"));
}

TEST_F(ConfigurationTest, GatherGpuInfoUnderXvfb)
{
    ASSERT_TRUE(brimvale::test::GlTestContext::ensure());
    Configuration* c = Configuration::getInstance();
    c->gatherGPUInfo();
    EXPECT_NE(c->getValue("gl.renderer").asString().find("llvmpipe"), std::string::npos)
        << c->getValue("gl.renderer").asString();
    EXPECT_FALSE(c->getValue("gl.vendor").asString().empty());
    EXPECT_FALSE(c->getValue("gl.version").asString().empty());
    EXPECT_GE(c->getValue("gl.max_texture_size").asInt(), 2048);
    EXPECT_EQ(c->getMaxTextureSize(), c->getValue("gl.max_texture_size").asInt());
    EXPECT_GT(c->getMaxTextureUnits(), 0);
    EXPECT_EQ(c->getValue("gl.supports_NPOT"), Value(true));
    EXPECT_TRUE(c->supportsNPOT());
    // Mesa offers GL_ARB_vertex_array_object; the engine still keeps VAOs off.
    EXPECT_EQ(c->getValue("gl.supports_vertex_array_object"), Value(false));
    EXPECT_EQ(c->getValue("gl.supports_S3TC").asBool(), c->supportsS3TC());
    EXPECT_TRUE(c->checkForGLExtension("GL_ARB_"));
    EXPECT_FALSE(c->checkForGLExtension("GL_NO_SUCH_extension"));
}

} // namespace
