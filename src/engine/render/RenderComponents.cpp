/*
 * Ties JSON content to the render components. RegisterRenderComponents gives the shared
 * ComponentRegistry a type name for each component and, under it, a list of content keys paired
 * with pointers to the members they fill. The from_json overload above it supplies the conversion
 * for LightType, which accepts a single value. Names and keys are plain strings matched at run
 * time, so the compiler won't notice when one stops agreeing with the content that uses it.
 */
#include "engine/render/RenderComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/JsonMath.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLabel.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

// nlohmann::json finds this overload by argument-dependent lookup, so it has to stay in
// LightType's namespace.
void from_json(const nlohmann::json& j, LightType& type) {
    // A value that is not a string already throws inside get; another word, such as "point",
    // throws here. Either way `type` keeps its old value.
    if (j.get<std::string>() != "directional")
        throw nlohmann::json::type_error::create(302, "only directional lights are drawn", &j);
    type = LightType::Directional;
}

void RegisterRenderComponents() {
    auto& r = ComponentRegistry::Instance();
    // The keys "mesh" and "material" fill the description members, not the shared mesh and
    // material that the renderer asks for when drawing.
    r.Register<MeshRenderer>("MeshRenderer")
        .Field("mesh", &MeshRenderer::meshDescription)
        .Field("material", &MeshRenderer::materialDescription)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("receiveShadows", &MeshRenderer::receiveShadows);
    // Two of these steer the renderer directly: `depth` orders the cameras, lower ones drawn
    // first, and `cullingMask` holds one bit per layer.
    r.Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("depth", &Camera::depth)
        .Field("layerCullDistances", &Camera::layerCullDistances)
        .Field("layerCullSpherical", &Camera::layerCullSpherical);
    // `type` is the LightType that from_json above converts. Intensity stays apart from colour
    // here, and the renderer multiplies them for each pass.
    r.Register<Light>("Light")
        .Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength)
        .Field("shadowBias", &Light::shadowBias);
    // `curvePara` reaches the shader global in OnEnable alone, so a value set on an enabled
    // component has no effect until it is enabled again.
    r.Register<RenderSettings>("RenderSettings")
        .Field("ambientLight", &RenderSettings::ambientLight)
        .Field("fog", &RenderSettings::fog)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogStartDistance", &RenderSettings::fogStartDistance)
        .Field("fogEndDistance", &RenderSettings::fogEndDistance)
        .Field("skyColor", &RenderSettings::skyColor)
        .Field("skyHorizonColor", &RenderSettings::skyHorizonColor)
        .Field("curvePara", &RenderSettings::curvePara);
    // `lengthScale` and `velocityScale` matter to the quads only when `renderMode` is stretched;
    // other particles are square and face the camera.
    r.Register<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("rateOverDistance", &ParticleSystem::rateOverDistance)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("sizeOverLifetimeStart", &ParticleSystem::sizeOverLifetimeStart)
        .Field("sizeOverLifetimeEnd", &ParticleSystem::sizeOverLifetimeEnd)
        .Field("colorOverLifetimeStart", &ParticleSystem::colorOverLifetimeStart)
        .Field("colorOverLifetimeEnd", &ParticleSystem::colorOverLifetimeEnd)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("drag", &ParticleSystem::drag)
        .Field("shape", &ParticleSystem::shape)
        .Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("shapeRadiusThickness", &ParticleSystem::shapeRadiusThickness)
        .Field("shapeBoxSize", &ParticleSystem::shapeBoxSize)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("worldSpace", &ParticleSystem::worldSpace)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .Field("inheritVelocity", &ParticleSystem::inheritVelocity)
        .Field("renderMode", &ParticleSystem::renderMode)
        .Field("lengthScale", &ParticleSystem::lengthScale)
        .Field("velocityScale", &ParticleSystem::velocityScale)
        .Field("sprite", &ParticleSystem::sprite)
        .Field("material", &ParticleSystem::materialDescription);
    // Width and colour run from the start values to the end values as a point's age goes from 0 to
    // `time`.
    r.Register<TrailRenderer>("TrailRenderer")
        .Field("time", &TrailRenderer::time)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("startColor", &TrailRenderer::startColor)
        .Field("endColor", &TrailRenderer::endColor)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("emitting", &TrailRenderer::emitting)
        .Field("maxPoints", &TrailRenderer::maxPoints)
        .Field("alignment", &TrailRenderer::alignment)
        .Field("material", &TrailRenderer::materialDescription);
    // These blobs are drawn only in passes without a real shadow map, and only while the quality
    // settings allow them.
    r.Register<BlobShadow>("BlobShadow")
        .Field("size", &BlobShadow::size)
        .Field("opacity", &BlobShadow::opacity)
        .Field("maxHeight", &BlobShadow::maxHeight)
        .Field("groundHeight", &BlobShadow::groundHeight)
        .Field("offset", &BlobShadow::offset);
    // A label with empty `text` is skipped. `offset` is added to the world position before
    // projection, so it is in world units, not pixels.
    r.Register<DebugLabel>("DebugLabel")
        .Field("text", &DebugLabel::text)
        .Field("offset", &DebugLabel::offset)
        .Field("color", &DebugLabel::color)
        .Field("scale", &DebugLabel::scale);
}

}  // namespace engine
