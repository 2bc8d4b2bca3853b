// `panel-host serve` started for a browser test: the process and a promise of
// the address it says it serves on (rejected if it ends first or takes 20 s).
//
//   startServer(host, ["--panel", PANEL, "--port", "0", ...], { errors: "inherit" | "ignore" })
import { spawn } from "node:child_process";

export function startServer(host, args, { errors = "inherit" } = {}) {
  const server = spawn(host, ["serve", ...args], { stdio: ["ignore", "pipe", errors === "ignore" ? "pipe" : "inherit"] });
  if (errors === "ignore") server.stderr.on("data", () => {});
  const url = new Promise((resolve, reject) => {
    let text = "";
    server.stdout.on("data", d => {
      text += d;
      const m = text.match(/serving (http:\/\/\S+)/);
      if (m) resolve(m[1]);
    });
    server.on("exit", code => reject(new Error("panel-host serve ended: " + code)));
    setTimeout(() => reject(new Error("panel-host serve did not start")), 20000);
  });
  return { server, url };
}
