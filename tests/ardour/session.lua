-- One step of the Ardour session test, run by ardour7-lua with the dummy audio backend:
--   ardour7-lua session.lua STEP SETTINGS.lua
-- record: a new session with a track for each effect, each track's outputs on inputs of their
--         own of the master bus, and a take of the backend's input on every track;
-- build:  the effects on the tracks, their settings and automation, the session's tempo, an
--         export, and the session saved;
-- reload: the saved session as a new process finds it, what it reads back, and an export.
-- Lines starting "zel: " are what the test reads.
local step, settingsFile = arg[1], arg[2]
local S = dofile(settingsFile)

local function say(...)
  local words = {}
  for _, word in ipairs({...}) do words[#words + 1] = tostring(word) end
  print("zel: " .. table.concat(words, " "))
end

local function fail(message)
  print("zel: error " .. message)
  os.exit(1)
end

local backend = AudioEngine:set_backend("None (Dummy)", "", "")
if backend:isnil() then fail("no dummy audio backend") end
backend:set_driver("Normal Speed")
backend:set_device_name("Silence")
backend:set_sample_rate(S.rate)
backend:set_buffer_size(S.period)
if AudioEngine:start(false) ~= 0 then fail("the audio engine did not start") end

local function trackOf(effect)
  local route = Session:route_by_name(effect.track)
  if route:isnil() then fail("no track " .. effect.track) end
  return route
end

local function controlOf(route, port)
  local insert = route:nth_plugin(0):to_insert()
  local control = insert:to_automatable():automation_control(
    Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, port), false)
  if control:isnil() then fail("no control for port " .. port .. " on " .. route:name()) end
  return control
end

-- Ardour runs plug-ins on silence for as long as the transport stands still. Switching each
-- track off and on deactivates and activates its plug-in, which starts afresh; done just after a
-- period began, the export's first frame comes the same number of periods after that start in
-- every process (the test finds how many, and tries a step again where Ardour's timing differed).
local function export(name)
  local job = Session:simple_export()
  if not job:set_preset(S.exportPreset) then fail("no export preset " .. S.exportPreset) end
  job:set_folder(S.exportFolder .. "/" .. name)
  job:set_range(S.exportStart, S.exportEnd)
  if not job:check_outputs() then fail("the master bus has no outputs to export") end
  for route in Session:get_tracks():iter() do route:set_active(false, nil) end
  ARDOUR.LuaAPI.usleep(math.floor(4 * S.period / S.rate * 1000000))
  local processed = AudioEngine:processed_samples()
  while AudioEngine:processed_samples() == processed do ARDOUR.LuaAPI.usleep(100) end
  for route in Session:get_tracks():iter() do route:set_active(true, nil) end
  if not job:run_export() then fail("the export failed") end
  say("exported", name)
end

-- What the test compares: each setting's value, the automation, the presets and the tempo.
local function report()
  for _, effect in ipairs(S.effects) do
    local route = trackOf(effect)
    local plugin = route:nth_plugin(0):to_insert():plugin(0)
    say("plugin", effect.track, plugin:unique_id())
    for _, setting in ipairs(effect.settings) do
      say("value", effect.track, setting.port, string.format("%.9g", controlOf(route, setting.port):get_value()))
    end
    if effect.automation then
      local control = controlOf(route, effect.automation.port)
      say("automation-state", effect.track, control:automation_state())
      for event in control:alist():events():iter() do
        say("automation", effect.track, event.when:samples(), string.format("%.9g", event.value))
      end
    end
    for preset in plugin:get_info():get_presets(false):iter() do say("preset", effect.track, preset.label) end
  end
  say("bpm", Temporal.TempoMap.read():quarters_per_minute_at(Temporal.timepos_t(0)))
end

if step == "record" then
  if not create_session(S.folder, S.name, S.rate) then fail("no session made") end
  local master = Session:master_out()
  for _, effect in ipairs(S.effects) do
    Session:new_audio_track(effect.inputs, 2, nil, 1, effect.track, ARDOUR.PresentationInfo.max_order,
                            ARDOUR.TrackMode.Normal, true)
  end
  local next = 0
  for _, effect in ipairs(S.effects) do
    local route = trackOf(effect)
    route:output():disconnect_all(nil)
    for channel = 0, 1 do
      if master:input():nth(next):isnil() then master:input():add_port("", nil, ARDOUR.DataType("audio")) end
      route:output():nth(channel):connect(master:input():nth(next):name())
      next = next + 1
    end
    route:rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
  end
  while master:output():n_ports():n_audio() < next do master:output():add_port("", nil, ARDOUR.DataType("audio")) end
  Session:maybe_enable_record(false)
  Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
  ARDOUR.LuaAPI.usleep(math.floor(S.recordSeconds * 1000000))
  Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
  ARDOUR.LuaAPI.usleep(500000)
  Session:save_state("", false, false, false, false, false)
  say("recorded", Session:transport_sample())
elseif step == "build" then
  if not load_session(S.folder, S.name) then fail("the session did not load") end
  local tempo = Temporal.TempoMap.fetch_writable()
  tempo:set_tempo(Temporal.Tempo(S.bpm, S.bpm, 4), Temporal.timepos_t(0))
  Temporal.TempoMap.update(tempo)
  for _, effect in ipairs(S.effects) do
    local route = trackOf(effect)
    local plugin = ARDOUR.LuaAPI.new_plugin(Session, effect.uri, ARDOUR.PluginType.LV2, "")
    if plugin:isnil() then fail("Ardour found no LV2 plug-in " .. effect.uri) end
    if route:add_processor_by_index(plugin, 0, nil, true) ~= 0 then fail("the plug-in did not go on the track") end
    -- Unity gain from the region to the master bus's outputs: no fades, no panner.
    route:panner_shell():set_bypassed(true)
    for region in route:to_track():playlist():region_list():iter() do
      region:to_audioregion():set_fade_in_active(false)
      region:to_audioregion():set_fade_out_active(false)
    end
    for _, setting in ipairs(effect.settings) do
      controlOf(route, setting.port):set_value(setting.value, PBD.GroupControlDisposition.NoGroup)
    end
    if effect.automation then
      local control = controlOf(route, effect.automation.port)
      local list = control:alist()
      for _, point in ipairs(effect.automation.points) do
        list:add(Temporal.timepos_t(point[1]), point[2], false, false)
      end
      control:set_automation_state(ARDOUR.AutoState.Play)
    end
  end
  Session:master_out():panner_shell():set_bypassed(true)
  report()
  export("first")
  Session:save_state("", false, false, false, false, false)
elseif step == "reload" then
  if not load_session(S.folder, S.name) then fail("the session did not load") end
  report()
  export("second")
else
  fail("no step " .. tostring(step))
end
close_session()
