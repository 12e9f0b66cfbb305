/*
 * Draws a prepared FrameData with OpenGL: uploads its instance matrices and dynamic vertices,
 * draws each camera pass (shadow map first when it has shadows), lays the overlay on top, then
 * resolves into a single-sample target that can be copied to the window or read back. Initialize
 * must succeed before Execute draws anything, and GL calls need the context current. Meshes and
 * textures are uploaded on first use, and their GL names live in handles on the mesh or texture,
 * marked with this renderer's token. Passes share one GL state machine, so depth mask, scissor,
 * active texture unit and bound vertex array matter between methods.
 */
#include "engine/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/GlShaderSources.h"

namespace engine {

namespace {

// The prefix is chosen when the program is built, so one set of shader bodies serves both ES and
// desktop GL.
const char* VersionHeader() {
#ifdef PD_GLES
    return GlShaderSources::EsHeader();
#else
    return GlShaderSources::DesktopHeader();
#endif
}

// A driver's info log on one line.
std::string OneLine(const char* log) {
    // Runs of line breaks become one "; " and trailing separators are trimmed: "a", two breaks,
    // "b", a break gives "a; b".
    std::string line;
    for (const char* c = log; *c; ++c) {
        if (*c == '\n' || *c == '\r') {
            if (!line.empty() && line.back() != ' ') line += "; ";
        } else {
            line += *c;
        }
    }
    while (!line.empty() && (line.back() == ' ' || line.back() == ';')) line.pop_back();
    return line;
}

// Returns a shader the caller must delete, or 0 with `error` filled in and nothing left to delete.
unsigned Compile(GLenum kind, const char* name, const char* body, std::string& error) {
    unsigned shader = glCreateShader(kind);
    // GL joins the two strings in order, so the header comes before the body, where a version line
    // has to stand. The null lengths mean both strings end in a zero.
    const char* parts[2] = {VersionHeader(), body};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    int ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled, so the text is terminated even if the driver writes no log; longer logs are
        // cut to fit.
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        error = std::string("the ") + name + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                " shader does not compile: " + OneLine(log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

void SetColor(int location, const Color& c) {
    glUniform4f(location, c.r, c.g, c.b, c.a);
}
void SetRgb(int location, const Color& c) {
    glUniform3f(location, c.r, c.g, c.b);
}

// Sets blending and depth writes together. The depth mask also governs glClear, so whoever leaves
// a blended mode active must turn the mask on again before depth can be cleared.
void SetBlend(RenderMode mode) {
    switch (mode) {
        case RenderMode::Opaque:
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            break;
        case RenderMode::Transparent:
            glEnable(GL_BLEND);
            // Alpha has its own factors so that it adds up as coverage: 0.5 drawn over 1 gives 0.5
            // + 1 * 0.5 = 1. With the colour factors it would fall to 0.75 and leave an opaque
            // target partly see-through.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            break;
        case RenderMode::Additive:
            glEnable(GL_BLEND);
            // Adds colour weighted by source alpha and leaves the target's alpha as it was.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            glDepthMask(GL_FALSE);
            break;
    }
}

}  // namespace

// Compiles both stages and links them. `id` is set on success; on failure the shaders made here
// are deleted and `error` names the stage that failed.
bool GlRenderer::Program::Build(const char* name, const char* vertex, const char* fragment,
                                std::string& error) {
    unsigned vs = Compile(GL_VERTEX_SHADER, name, vertex, error);
    // The fragment stage is skipped after a vertex failure, so `error` keeps the first message.
    unsigned fs = vs ? Compile(GL_FRAGMENT_SHADER, name, fragment, error) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    // A shader still attached is just marked for deletion here; GL frees it when the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    int ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id, sizeof(log), nullptr, log);
        error = std::string("the ") + name + " program does not link: " + OneLine(log);
        glDeleteProgram(id);
        id = 0;
        return false;
    }
    return true;
}

// Asks GL at each call, so loops fetch their locations beforehand. A name the linked program
// doesn't use gives -1, which glUniform calls ignore without an error: a misspelt name shows up as
// a missing effect.
int GlRenderer::Program::Uniform(const char* uniformName) const {
    return glGetUniformLocation(id, uniformName);
}

// The token's value is never read; its identity marks which GL handles belong to this renderer.
// The white texture gets its GL name later, in Initialize.
GlRenderer::GlRenderer()
    : token_(std::make_shared<const int>(0)),
      white_(Texture::FromPixels(1, 1, {255, 255, 255, 255}, "white")) {
    // Room for 682 quads at six vertices each before the vector has to grow.
    overlayVertices_.reserve(4096);
}

// Compares ownership, not addresses: two pointers are equal here when neither orders before the
// other. This also works for an expired owner, whose control block stays alive through the weak
// pointer, so a new renderer can't be mistaken for a destroyed one. An empty owner never matches.
bool GlRenderer::OwnedByUs(const std::weak_ptr<const void>& owner) const {
    return !owner.owner_before(token_) && !token_.owner_before(owner);
}

// Needs the GL context current. The owned lists include names made for meshes and textures; their
// handles aren't reset, but their owner no longer matches a renderer, so another one uploads
// afresh.
GlRenderer::~GlRenderer() {
    if (!initialized_) return;
    DestroyTargets();
    for (unsigned p : {mesh_.id, shadow_.id, dynamic_.id, sky_.id, overlay_.id})
        if (p) glDeleteProgram(p);
    if (!ownedBuffers_.empty())
        glDeleteBuffers(static_cast<int>(ownedBuffers_.size()), ownedBuffers_.data());
    if (!ownedVaos_.empty())
        glDeleteVertexArrays(static_cast<int>(ownedVaos_.size()), ownedVaos_.data());
    if (!ownedTextures_.empty())
        glDeleteTextures(static_cast<int>(ownedTextures_.size()), ownedTextures_.data());
    // The shadow map's texture went with ownedTextures_, which leaves its framebuffer.
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
}

// Builds the programs, then the buffers and vertex arrays that don't depend on a mesh. Calling it
// again after success does nothing.
bool GlRenderer::Initialize(std::string& error) {
    if (initialized_) return true;
    // The chain stops at the first program that fails, so `error` describes that one.
    bool ok =
        mesh_.Build("mesh", GlShaderSources::MeshVertex(), GlShaderSources::MeshFragment(),
                    error) &&
        shadow_.Build("shadow", GlShaderSources::ShadowVertex(), GlShaderSources::ShadowFragment(),
                      error) &&
        dynamic_.Build("dynamic", GlShaderSources::DynamicVertex(),
                       GlShaderSources::DynamicFragment(), error) &&
        sky_.Build("sky", GlShaderSources::SkyVertex(), GlShaderSources::SkyFragment(), error) &&
        overlay_.Build("overlay", GlShaderSources::OverlayVertex(),
                       GlShaderSources::OverlayFragment(), error);
    if (!ok) return false;

    // Names made through these helpers are recorded at once, which is how the destructor finds
    // them.
    auto newBuffer = [&]() {
        unsigned b = 0;
        glGenBuffers(1, &b);
        ownedBuffers_.push_back(b);
        return b;
    };
    auto newVao = [&]() {
        unsigned v = 0;
        glGenVertexArrays(1, &v);
        ownedVaos_.push_back(v);
        return v;
    };
    // One buffer holds the matrices of all batches in a frame. It gets storage in Execute, once
    // the size is known.
    instanceBuffer_ = newBuffer();

    dynamicVao_ = newVao();
    dynamicBuffer_ = newBuffer();
    // glVertexAttribPointer records the buffer bound at that moment into the bound vertex array,
    // so both binds must come before the attribute setup.
    glBindVertexArray(dynamicVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(engine::DynamicVertex),
                          reinterpret_cast<void*>(offsetof(engine::DynamicVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(engine::DynamicVertex),
                          reinterpret_cast<void*>(offsetof(engine::DynamicVertex, uv)));
    glEnableVertexAttribArray(2);
    // Normalised: a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(engine::DynamicVertex),
                          reinterpret_cast<void*>(offsetof(engine::DynamicVertex, color)));

    overlayVao_ = newVao();
    overlayBuffer_ = newBuffer();
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                          reinterpret_cast<void*>(offsetof(OverlayVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                          reinterpret_cast<void*>(offsetof(OverlayVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(OverlayVertex),
                          reinterpret_cast<void*>(offsetof(OverlayVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(OverlayVertex),
                          reinterpret_cast<void*>(offsetof(OverlayVertex, outlineColor)));
    glEnableVertexAttribArray(4);
    // Reads three floats starting at `shade`, so shade, outline and softness must stay adjacent
    // and in that order in OverlayVertex.
    glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                          reinterpret_cast<void*>(offsetof(OverlayVertex, shade)));
    // The sky triangle has no vertex data, but a core profile still wants a vertex array bound to
    // draw.
    emptyVao_ = newVao();
    glBindVertexArray(0);

    // Uploaded now because TextureId hands out this name whenever a material or quad has no
    // texture.
    whiteTexture_ = TextureId(white_.get());
    // GL keeps an error until it is asked for, so one raised earlier on this context is reported
    // here too.
    if (GLenum code = glGetError(); code != GL_NO_ERROR) {
        error = "GL error " + std::to_string(code) + " while starting the renderer";
        return false;
    }
    initialized_ = true;
    return true;
}

// Without anti-aliasing both framebuffer names are the same object, hence the comparison before
// the first delete. Names are zeroed afterwards so a second call is harmless.
void GlRenderer::DestroyTargets() {
    if (drawFbo_ && drawFbo_ != resolveFbo_) glDeleteFramebuffers(1, &drawFbo_);
    if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
    unsigned rbs[3] = {drawColor_, drawDepth_, resolveColor_};
    for (unsigned rb : rbs)
        if (rb) glDeleteRenderbuffers(1, &rb);
    drawFbo_ = resolveFbo_ = drawColor_ = drawDepth_ = resolveColor_ = 0;
    targetWidth_ = targetHeight_ = 0;
    // No sample count is -1, so the next EnsureTargets is sure to rebuild.
    targetSamples_ = -1;
}

// Recreates the offscreen targets when the size or the usable sample count changed, and otherwise
// returns at once. The count is limited by the driver: 4 asked with a maximum of 2 gives 2, and
// anything below 2 means none.
void GlRenderer::EnsureTargets(int width, int height) {
    int samples = quality_.antiAliasing;
    if (samples > 0) {
        int maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        samples = std::min(samples, maxSamples);
        if (samples < 2) samples = 0;
    }
    if (width == targetWidth_ && height == targetHeight_ && samples == targetSamples_) return;
    DestroyTargets();
    targetWidth_ = width;
    targetHeight_ = height;
    targetSamples_ = samples;

    // The resolve target has one sample per pixel and colour only; the window copy and ReadPixels
    // read from it.
    glGenFramebuffers(1, &resolveFbo_);
    glGenRenderbuffers(1, &resolveColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);

    // All attachments of a framebuffer need the same sample count, so multisampled drawing gets a
    // framebuffer and colour buffer of its own. Otherwise drawing goes straight into the resolve
    // target, and Execute sees equal names and skips the resolve.
    if (samples > 0) {
        glGenFramebuffers(1, &drawFbo_);
        glGenRenderbuffers(1, &drawColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, drawColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  drawColor_);
    } else {
        drawFbo_ = resolveFbo_;
    }
    // Depth belongs to the framebuffer that is drawn into; the resolve copies colour alone.
    glGenRenderbuffers(1, &drawDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, drawDepth_);
    if (samples > 0)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width,
                                         height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, drawDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Debug::LogError("GlRenderer: the offscreen target " + std::to_string(width) + "x" +
                        std::to_string(height) + " with " + std::to_string(samples) +
                        " samples is incomplete");
}

// Makes the map on first use and gives it new storage when the size changes. The texture name is
// kept across sizes, so it enters ownedTextures_ once. When it does work it leaves shadowFbo_
// bound.
void GlRenderer::EnsureShadowMap(int size) {
    if (shadowTexture_ && shadowSize_ == size) return;
    if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
    if (!shadowTexture_) {
        glGenTextures(1, &shadowTexture_);
        ownedTextures_.push_back(shadowTexture_);
    }
    shadowSize_ = size;
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling then returns the result of comparing a reference depth with the stored one, not the
    // depth itself, and linear filtering can blend neighbouring results into softer edges. The
    // shader has to read it through a shadow sampler.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // There is no colour attachment, and some GL versions call the framebuffer incomplete unless
    // drawing and reading colour are both switched off.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Debug::LogError("GlRenderer: the shadow map of " + std::to_string(size) +
                        " texels is incomplete");
}

// Brings a mesh's GL buffers up to date with its version. Vertices or indices changed without a
// new version are not sent again. The early return binds nothing, so callers bind the vertex array
// themselves.
void GlRenderer::UploadMesh(const Mesh& mesh) {
    Mesh::GpuHandle& h = mesh.gpu;
    const bool ours = OwnedByUs(h.owner);
    if (ours && h.uploadedVersion == mesh.version()) return;
    // Names left by another renderer are overwritten, not deleted: they stay in that renderer's
    // lists.
    if (!ours) {
        glGenVertexArrays(1, &h.vao);
        glGenBuffers(1, &h.vbo);
        glGenBuffers(1, &h.ibo);
        ownedVaos_.push_back(h.vao);
        ownedBuffers_.push_back(h.vbo);
        ownedBuffers_.push_back(h.ibo);
        h.owner = token_;
        glBindVertexArray(h.vao);
        glBindBuffer(GL_ARRAY_BUFFER, h.vbo);
        // The index buffer binding is stored in the vertex array, so binding the array later
        // brings it back.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, h.ibo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, color)));
        // A matrix attribute takes four slots, one per column, here 4 to 7. The divisor advances
        // them once per instance instead of per vertex; their pointers are set for each batch in
        // BindInstances.
        for (int i = 0; i < 4; ++i) {
            glEnableVertexAttribArray(4 + i);
            glVertexAttribDivisor(4 + i, 1);
        }
    } else {
        glBindVertexArray(h.vao);
        // The array buffer binding is not part of the vertex array, and BindInstances leaves the
        // instance buffer bound, so without this line the vertices would be written there.
        glBindBuffer(GL_ARRAY_BUFFER, h.vbo);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(Vertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    h.uploadedVersion = mesh.version();
}

// Gives the GL name for a texture, uploading it the first time this renderer meets it and using
// plain white for null. There is no version check: pixels, filter and wrap settings are read at
// upload and not again.
unsigned GlRenderer::TextureId(const Texture* texture) {
    if (!texture) return whiteTexture_;
    Texture::GpuHandle& h = texture->gpu;
    if (OwnedByUs(h.owner)) return h.id;
    // Must come before the size and pixels are read below.
    texture->EnsureLoaded();
    glGenTextures(1, &h.id);
    ownedTextures_.push_back(h.id);
    h.owner = token_;
    // Binds on the active unit. Callers keep unit 0 active, or an upload would replace the shadow
    // map on unit 1.
    glBindTexture(GL_TEXTURE_2D, h.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture->pixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    texture->linearFilter ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    texture->linearFilter ? GL_LINEAR : GL_NEAREST);
    GLint wrap = texture->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return h.id;
}

// Points slots 4 to 7 of the bound vertex array at a batch's first matrix, so the mesh's array
// must be bound first. The offset stands in for a base instance in the draw call: with 64-byte
// matrices, instance 3 starts at byte 192 and its columns at 192, 208, 224 and 240.
void GlRenderer::BindInstances(uint32_t firstInstance) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    size_t base = static_cast<size_t>(firstInstance) * sizeof(Mat4);
    for (int i = 0; i < 4; ++i)
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                              reinterpret_cast<void*>(base + sizeof(Vec4) * i));
}

// Draws one whole frame. Targets come first because everything after them draws into drawFbo_;
// before Initialize has succeeded the call does nothing.
void GlRenderer::Execute(const FrameData& frame) {
    if (!initialized_) return;
    EnsureTargets(frame.width, frame.height);

    // Upload this frame's instance matrices and CPU geometry once.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    size_t instanceBytes = frame.instances.size() * sizeof(Mat4);
    // Storage at least doubles when it grows, so slowly rising counts don't reallocate every
    // frame. With room for 640 bytes, 704 needed gives 1280, while 1920 needed gives 1920.
    if (instanceBytes > instanceCapacity_) {
        instanceCapacity_ = std::max(instanceBytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                     GL_STREAM_DRAW);
    }
    if (instanceBytes)
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instanceBytes),
                        frame.instances.data());
    glBindBuffer(GL_ARRAY_BUFFER, dynamicBuffer_);
    size_t dynamicBytes = frame.dynamicVertices.size() * sizeof(engine::DynamicVertex);
    // Grows by the same rule as the instance buffer.
    if (dynamicBytes > dynamicCapacity_) {
        dynamicCapacity_ = std::max(dynamicBytes, dynamicCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynamicCapacity_), nullptr,
                     GL_STREAM_DRAW);
    }
    if (dynamicBytes)
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(dynamicBytes),
                        frame.dynamicVertices.data());

    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    glViewport(0, 0, frame.width, frame.height);
    // glClear obeys both the scissor and the depth mask, so these are reset first to clear the
    // whole frame, including parts no camera covers.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFrontFace(GL_CW);  // the world is left-handed; the view flip mirrors windings

    // Passes share one shadow map, so each is filled right before the camera pass that reads it;
    // filling them all up front would leave just the last one.
    for (const CameraPass& pass : frame.passes) {
        if (pass.shadows) DrawShadowPass(pass, frame);
        DrawCameraPass(pass, frame);
    }
    // Drawn after every camera and before the resolve, so it lies on top and goes through the same
    // target.
    DrawOverlay(frame);

    // Averages the samples into the resolve target. A multisample blit needs source and
    // destination rectangles of equal size.
    if (drawFbo_ != resolveFbo_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        glBlitFramebuffer(0, 0, frame.width, frame.height, 0, 0, frame.width, frame.height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // Framebuffer 0 is the window. The copy is pixel for pixel from the lower left, without
    // scaling.
    if (presentToWindow_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, frame.width, frame.height, 0, 0, frame.width, frame.height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        // The counter goes on counting bad frames, but the log stops after five so a lasting error
        // doesn't flood it.
        if (framesWithGlErrors_++ < 5)
            Debug::LogError("GlRenderer: GL error " + std::to_string(error) + " in a frame");
    }
}

// Renders the pass's casters, the batches from shadowBegin up to but not including shadowEnd, as
// depth seen from the light.
void GlRenderer::DrawShadowPass(const CameraPass& pass, const FrameData& frame) {
    EnsureShadowMap(pass.shadowMapSize);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    // Uses the size EnsureShadowMap has just settled, so that call has to come first.
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // thin and open meshes cast from both sides
    // Pushes stored depth slightly away from the light, more on slopes, so that lit surfaces don't
    // shadow themselves.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(shadow_.id);
    glUniformMatrix4fv(shadow_.Uniform("uLightViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(pass.shadowViewProjection));
    for (uint32_t i = pass.shadowBegin; i < pass.shadowEnd; ++i) {
        const InstanceBatch& b = frame.shadowBatches[i];
        UploadMesh(*b.mesh);
        // Needed even after UploadMesh, which binds nothing when the mesh is already up to date.
        glBindVertexArray(b.mesh->gpu.vao);
        BindInstances(b.firstInstance);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<int>(b.mesh->indices.size()),
                                GL_UNSIGNED_INT, nullptr, static_cast<int>(b.instanceCount));
    }
    // Left on, the offset would also shift the meshes of the camera pass.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Sets the view, world bend and fog uniforms that the mesh and dynamic programs share. glUniform
// writes to the program in use, so `p` must be made current before the call.
void GlRenderer::SetLookUniforms(const Program& p, const CameraPass& pass) {
    glUniformMatrix4fv(p.Uniform("uView"), 1, GL_FALSE, glm::value_ptr(pass.view));
    glUniformMatrix4fv(p.Uniform("uProjection"), 1, GL_FALSE, glm::value_ptr(pass.projection));
    glUniform1f(p.Uniform("uCurve"), pass.curvePara);
    glUniform1i(p.Uniform("uFog"), pass.fog ? 1 : 0);
    SetRgb(p.Uniform("uFogColor"), pass.fogColor);
    glUniform2f(p.Uniform("uFogRange"), pass.fogStart, pass.fogEnd);
}

// Draws one camera into its part of the frame: clear, sky, meshes, then dynamic geometry. The
// order matters, as blended geometry needs the colours and depth behind it in place.
void GlRenderer::DrawCameraPass(const CameraPass& pass, const FrameData& frame) {
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    glViewport(pass.viewportX, pass.viewportY, pass.viewportWidth, pass.viewportHeight);
    // The viewport doesn't limit glClear but the scissor does; without it this clear would wipe
    // what other cameras drew.
    glEnable(GL_SCISSOR_TEST);
    glScissor(pass.viewportX, pass.viewportY, pass.viewportWidth, pass.viewportHeight);
    glDepthMask(GL_TRUE);
    // Skybox and SolidColor are alike here because the colour arrives already chosen in
    // clearColor.
    switch (pass.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor:
            glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    glDisable(GL_SCISSOR_TEST);

    if (pass.skyGradient) {
        // With the depth test off nothing is written to depth either, so the sky can't hide the
        // meshes that follow.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(sky_.id);
        // Dropping the translation leaves the camera's rotation, so the sky turns with the view
        // but doesn't shift as the camera moves. The inverse leads from clip space back to world
        // directions.
        Mat4 rotationOnly = pass.view;
        rotationOnly[3] = Vec4(0, 0, 0, 1);
        Mat4 inverse = glm::inverse(pass.projection * rotationOnly);
        glUniformMatrix4fv(sky_.Uniform("uInverseViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(inverse));
        SetRgb(sky_.Uniform("uTop"), pass.skyTop);
        SetRgb(sky_.Uniform("uHorizon"), pass.skyHorizon);
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glUseProgram(mesh_.id);
    SetLookUniforms(mesh_, pass);
    glUniformMatrix4fv(mesh_.Uniform("uShadowMatrix"), 1, GL_FALSE,
                       glm::value_ptr(pass.shadowViewProjection));
    SetRgb(mesh_.Uniform("uAmbient"), pass.ambient);
    // Without a sun the light colour is black; the downward direction just keeps the vector from
    // being zero.
    Vec3 sunDir = pass.hasSun ? pass.sunDirection : Vec3(0, -1, 0);
    glUniform3f(mesh_.Uniform("uSunDirection"), sunDir.x, sunDir.y, sunDir.z);
    SetRgb(mesh_.Uniform("uSunColor"), pass.hasSun ? pass.sunColor : Color{0, 0, 0, 1});
    glUniform1f(mesh_.Uniform("uShadowStrength"), pass.shadowStrength);
    // The light's bias is in world units; the map stores depth across the light box.
    float depthRange = 1.0f;
    // An orthographic matrix scales z by 2 / range, so the range can be recovered from it. A scale
    // of -0.02 gives 100 units, and a bias of 0.05 units becomes 0.0005 in stored depth. A zero
    // scale falls back to 1.
    if (pass.shadows) {
        float zScale = pass.shadowViewProjection[2][2];  // ortho: 2 / (far - near) up to sign
        depthRange = zScale != 0 ? 2.0f / std::abs(zScale) : 1.0f;
    }
    glUniform1f(mesh_.Uniform("uShadowBias"), pass.shadowBias / depthRange);
    glUniform1f(mesh_.Uniform("uShadowDistance"), pass.shadowDistance);
    glUniform1f(mesh_.Uniform("uShadowTexel"),
                shadowSize_ > 0 ? 1.0f / static_cast<float>(shadowSize_) : 0.0f);
    glUniform1i(mesh_.Uniform("uMainTex"), 0);
    glUniform1i(mesh_.Uniform("uShadowMap"), 1);
    // The shadow map stays on unit 1 for the whole pass. Unit 0 is made active again because
    // TextureId and the material binds below work on the active unit.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glActiveTexture(GL_TEXTURE0);

    // Fetched once, since each lookup goes to GL by name.
    int locColor = mesh_.Uniform("uColor"), locLit = mesh_.Uniform("uLit");
    int locWhite = mesh_.Uniform("uWhite");
    int locReceive = mesh_.Uniform("uReceiveShadows"), locAdditive = mesh_.Uniform("uAdditive");
    // One sweep covers opaque and transparent batches, so the transparent range must follow the
    // opaque one directly in frame.batches. Batches are drawn in the order given; nothing is
    // sorted here.
    for (uint32_t i = pass.opaqueBegin; i < pass.transparentEnd; ++i) {
        const InstanceBatch& b = frame.batches[i];
        const Material& m = *b.material;
        UploadMesh(*b.mesh);
        SetBlend(m.mode);
        if (m.doubleSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        SetColor(locColor, m.color());
        glUniform1f(locWhite, m.GetFloat("_White", 0));
        glUniform1i(locLit, m.shader == ShaderKind::Lit ? 1 : 0);
        // Off when the pass has no shadows, as the bound map may then be absent or hold another
        // camera's depth.
        glUniform1i(locReceive, (pass.shadows && b.receiveShadows) ? 1 : 0);
        glUniform1i(locAdditive, m.mode == RenderMode::Additive ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, TextureId(m.mainTexture()));
        glBindVertexArray(b.mesh->gpu.vao);
        BindInstances(b.firstInstance);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<int>(b.mesh->indices.size()),
                                GL_UNSIGNED_INT, nullptr, static_cast<int>(b.instanceCount));
    }
    DrawDynamic(pass, frame);
    // Turns depth writes back on, which the next depth clear relies on.
    SetBlend(RenderMode::Opaque);
}

// Draws the pass's dynamic batches after its meshes, tested against their depth. It relies on
// DrawCameraPass for the framebuffer, viewport, depth test and active texture unit.
void GlRenderer::DrawDynamic(const CameraPass& pass, const FrameData& frame) {
    if (pass.dynamicBegin == pass.dynamicEnd) return;
    glUseProgram(dynamic_.id);
    SetLookUniforms(dynamic_, pass);
    glUniform1i(dynamic_.Uniform("uMainTex"), 0);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(dynamicVao_);
    int locColor = dynamic_.Uniform("uColor"), locHasTexture = dynamic_.Uniform("uHasTexture");
    int locKind = dynamic_.Uniform("uKind"), locAdditive = dynamic_.Uniform("uAdditive");
    for (uint32_t i = pass.dynamicBegin; i < pass.dynamicEnd; ++i) {
        const DynamicBatch& b = frame.dynamicBatches[i];
        const Material& m = *b.material;
        // Opaque materials are blended as transparent here, so dynamic geometry never writes depth
        // and later batches cover earlier ones by order alone.
        SetBlend(m.mode == RenderMode::Opaque ? RenderMode::Transparent : m.mode);
        SetColor(locColor, m.color());
        Texture* tex = m.mainTexture();
        // White is bound when there is no texture, so the flag is what tells the shader the two
        // cases apart.
        glUniform1i(locHasTexture, tex ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, TextureId(tex));
        // The enum's number goes to the shader as it is, so the values of `kind` must agree with
        // what the shader tests for.
        glUniform1i(locKind, static_cast<int>(b.kind));
        glUniform1i(locAdditive, m.mode == RenderMode::Additive ? 1 : 0);
        glDrawArrays(GL_TRIANGLES, static_cast<int>(b.firstVertex),
                     static_cast<int>(b.vertexCount));
    }
}

// Turns the overlay's quads into triangles in frame pixels and draws them over the finished
// cameras, in the order they were added.
void GlRenderer::DrawOverlay(const FrameData& frame) {
    if (!frame.overlay || frame.overlay->quads().empty()) return;
    const auto& quads = frame.overlay->quads();
    overlayVertices_.clear();
    for (const OverlayQuad& q : quads) {
        uint32_t c = PackColor(q.color), oc = PackColor(q.outlineColor);
        float shade = q.shade == OverlayShade::DistanceField ? 1.0f : 0.0f;
        float x0 = q.rect.x, y0 = q.rect.y, x1 = q.rect.x + q.rect.width,
              y1 = q.rect.y + q.rect.height;
        // uv v runs down the image; screen y runs up.
        float u0 = q.uv.x, u1 = q.uv.x + q.uv.width, vTop = q.uv.y, vBottom = q.uv.y + q.uv.height;
        // Corners run lower left, lower right, upper right, upper left. A rect at y 20 with height
        // 50 spans 20 to 70; with a full uv rect its lower edge takes v = 1 and its upper edge v =
        // 0.
        OverlayVertex a{x0, y0, u0, vBottom, c, oc, shade, q.outline, q.softness},
            b{x1, y0, u1, vBottom, c, oc, shade, q.outline, q.softness},
            d{x1, y1, u1, vTop, c, oc, shade, q.outline, q.softness},
            e{x0, y1, u0, vTop, c, oc, shade, q.outline, q.softness};
        // Explicit corners replace the positions but keep the uvs, so they must come in the same
        // order as above.
        if (q.hasCorners) {
            a.x = q.corners[0].x, a.y = q.corners[0].y;
            b.x = q.corners[1].x, b.y = q.corners[1].y;
            d.x = q.corners[2].x, d.y = q.corners[2].y;
            e.x = q.corners[3].x, e.y = q.corners[3].y;
        }
        // Two triangles sharing the diagonal from a to d. The draw loop below counts on exactly
        // six vertices per quad.
        overlayVertices_.insert(overlayVertices_.end(), {a, b, d, a, d, e});
    }
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer_);
    size_t bytes = overlayVertices_.size() * sizeof(OverlayVertex);
    if (bytes > overlayCapacity_) {
        overlayCapacity_ = std::max(bytes, overlayCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlayCapacity_), nullptr,
                     GL_STREAM_DRAW);
    }
    // There is at least one quad by now, so `bytes` is never zero here.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), overlayVertices_.data());
    glViewport(0, 0, frame.width, frame.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    SetBlend(RenderMode::Transparent);
    glUseProgram(overlay_.id);
    glUniform2f(overlay_.Uniform("uScreen"), static_cast<float>(frame.width),
                static_cast<float>(frame.height));
    glUniform1i(overlay_.Uniform("uTexture"), 0);
    // One draw per run of quads with the same texture, in the order they were added.
    size_t start = 0;
    // Runs one step past the last quad to draw the final run; the size test comes first so that
    // step reads no quad. For textures A, A, B it draws 12 vertices from 0 at i = 2, then 6 from
    // 12 at i = 3.
    for (size_t i = 1; i <= quads.size(); ++i) {
        if (i < quads.size() && quads[i].texture == quads[start].texture) continue;
        glBindTexture(GL_TEXTURE_2D, TextureId(quads[start].texture));
        glDrawArrays(GL_TRIANGLES, static_cast<int>(start * 6), static_cast<int>((i - start) * 6));
        start = i;
    }
    // Restores depth writes and, below, the depth test that were switched off for the overlay.
    SetBlend(RenderMode::Opaque);
    glEnable(GL_DEPTH_TEST);
}

// Returns the last frame as RGBA rows from top to bottom, and false while no targets exist yet. It
// reads the resolve target, since multisampled pixels can't be read directly.
bool GlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!initialized_ || !resolveFbo_) return false;
    width = targetWidth_;
    height = targetHeight_;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    rgba.resize(bottomUp.size());
    // GL gives the bottom row first, so rows are copied in reverse: at height 3, output row 0
    // comes from row 2 and row 2 from row 0.
    size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&bottomUp[static_cast<size_t>(height - 1 - y) * stride], stride,
                    &rgba[static_cast<size_t>(y) * stride]);
    return true;
}

}  // namespace engine
